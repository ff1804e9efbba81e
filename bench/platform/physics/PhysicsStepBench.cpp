// One physics step of a scene with N wandering bodies on a 257 × 257 heightfield and 50 trigger
// volumes: through the engine (components, service, contacts, pose write-back) and with Bullet
// alone (the same shapes, groups and velocities), in one run. The bodies are the animals'
// capsules, or the creatures' compound of a capsule and a box. Prints the overhead ratio
// engine / Bullet for each N and shape; the goal is 1.2 or below.
//
//   ./build/bench/physics_bench                          three runs of each
//   ./build/bench/physics_bench --benchmark_repetitions=5

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"
#include "support/TestAccess.h"

namespace {

constexpr float kStep = 0.02f;     // seconds
constexpr int kResolution = 257;   // samples per side
constexpr float kSize = 256.0f;    // metres
constexpr int kTriggers = 50;
constexpr int kSettleSteps = 100;  // steps run before timing, so that bodies stand on the ground
constexpr int kDefaultRuns = 3;    // repetitions unless the command line asks for others

// The bodies' shapes, as the content has them: an animal's capsule (radius 0.5, 2 m tall,
// centred on its object), or a creature's capsule (radius 0.6, 2 m tall, centre 1 m up) with a
// box (1.4 × 1.8 × 3.2 m, centre 1.2 m up) in one compound.
enum Shape { kCapsule = 0, kCompound = 1 };
const char* shapeName(int shape) { return shape == kCompound ? "compound" : "capsule"; }
// Height of a body's origin above the ground at the start.
float startLift(int shape) { return shape == kCompound ? 0.05f : 1.05f; }

std::shared_ptr<const platform::Heightmap> makeHeightmap() {
  std::vector<float> h(static_cast<size_t>(kResolution * kResolution));
  for (int z = 0; z < kResolution; ++z) {
    for (int x = 0; x < kResolution; ++x) {
      h[static_cast<size_t>(z * kResolution + x)] =
          5.0f + 2.0f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.04f);
    }
  }
  return std::make_shared<platform::Heightmap>(kSize, kResolution, std::move(h));
}

// Bodies on a grid over the middle 120 m; triggers spread over the same ground.
glm::vec3 bodyStart(int i, int n, const platform::Heightmap& map, int shape) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  const float spacing = 120.0f / static_cast<float>(side);
  const float x = -60.0f + spacing * (static_cast<float>(i % side) + 0.5f);
  const float z = -60.0f + spacing * (static_cast<float>(i / side) + 0.5f);
  return {x, map.height(x, z) + startLift(shape), z};
}
glm::vec3 triggerAt(int i, const platform::Heightmap& map) {
  const float x = -55.0f + 110.0f * std::fmod(static_cast<float>(i) * 0.618f, 1.0f);
  const float z = -55.0f + 110.0f * std::fmod(static_cast<float>(i) * 0.381f + 0.2f, 1.0f);
  return {x, map.height(x, z) + 1.0f, z};
}
// Each body's wander velocity along the ground at a step.
glm::vec2 wander(int i, int step) {
  const float t = static_cast<float>(step) * kStep;
  return {2.0f * std::sin(t * 0.5f + static_cast<float>(i)), 2.0f * std::cos(t * 0.7f + static_cast<float>(i))};
}

// The scene's ground: the heightmap and its collider.
void addTerrain(platform::World& world, const std::shared_ptr<const platform::Heightmap>& map) {
  platform::GameObject& ground = world.createObject("Terrain");
  ground.addComponent<platform::Terrain>().heightmap = map;
  ground.addComponent<platform::TerrainCollider>();
}

void engineStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int shape = static_cast<int>(state.range(1));
  auto map = makeHeightmap();
  platform::World world;
  auto& physics = world.addService<platform::PhysicsWorld>();
  addTerrain(world, map);
  std::vector<platform::Rigidbody*> bodies;
  for (int i = 0; i < n; ++i) {
    platform::GameObject& o = world.createObject("Animal");
    o.transform().localPosition = bodyStart(i, n, *map, shape);
    auto& rb = o.addComponent<platform::Rigidbody>();
    rb.freezeRotationX = rb.freezeRotationZ = true;
    auto& capsule = o.addComponent<platform::CapsuleCollider>();
    if (shape == kCompound) {
      capsule.radius = 0.6f;
      capsule.height = 2.0f;
      capsule.center = {0, 1.0f, 0};
      auto& box = o.addComponent<platform::BoxCollider>();
      box.size = {1.4f, 1.8f, 3.2f};
      box.center = {0, 1.2f, 0};
    }
    bodies.push_back(&rb);
  }
  for (int i = 0; i < kTriggers; ++i) {
    platform::GameObject& o = world.createObject("Volume");
    o.transform().localPosition = triggerAt(i, *map);
    auto& box = o.addComponent<platform::BoxCollider>();
    box.size = glm::vec3(6.0f);
    box.isTrigger = true;
  }
  int step = 0;
  auto one = [&] {
    for (int i = 0; i < n; ++i) {
      const glm::vec2 w = wander(i, step);
      bodies[static_cast<size_t>(i)]->setVelocity({w.x, bodies[static_cast<size_t>(i)]->velocity().y, w.y});
    }
    platform::TestAccess::fixedStep(physics, world, kStep);
    ++step;
  };
  for (int i = 0; i < kSettleSteps; ++i) one();
  for (auto _ : state) one();
}

void bulletStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int shape = static_cast<int>(state.range(1));
  auto map = makeHeightmap();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  // The engine's groups: terrain 2, dynamic 4, trigger 16 (masks as the engine sets them).
  btHeightfieldTerrainShape terrain(kResolution, kResolution, map->samples().data(), map->minHeight(),
                                    map->maxHeight(), 1, false);
  terrain.setLocalScaling(btVector3(map->cellSize(), 1, map->cellSize()));
  terrain.buildAccelerator();
  btCollisionObject ground;
  ground.setCollisionShape(&terrain);
  ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  ground.getWorldTransform().setOrigin(btVector3(0, 0.5f * (map->minHeight() + map->maxHeight()), 0));
  ground.forceActivationState(ISLAND_SLEEPING);
  world.addCollisionObject(&ground, 2, 4 | 64);
  btCapsuleShape capsule(0.5f, 1.0f);
  btCapsuleShape creatureCapsule(0.6f, 0.8f);
  btBoxShape creatureBox(btVector3(0.7f, 0.9f, 1.6f));
  btCompoundShape compound;
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.0f, 0)), &creatureCapsule);
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0)), &creatureBox);
  btCollisionShape* bodyShape = shape == kCompound ? static_cast<btCollisionShape*>(&compound) : &capsule;
  btVector3 inertia;
  bodyShape->calculateLocalInertia(1.0f, inertia);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < n; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, bodyShape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    const glm::vec3 p = bodyStart(i, n, *map, shape);
    body->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    body->setAngularFactor(btVector3(0, 1, 0));
    body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
    world.addRigidBody(body.get(), 4, 1 | 2 | 4 | 8 | 16 | 32 | 64);
    bodies.push_back(std::move(body));
  }
  btBoxShape box(btVector3(3, 3, 3));
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  for (int i = 0; i < kTriggers; ++i) {
    auto t = std::make_unique<btCollisionObject>();
    t->setCollisionShape(&box);
    t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const glm::vec3 p = triggerAt(i, *map);
    t->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    t->forceActivationState(DISABLE_DEACTIVATION);
    world.addCollisionObject(t.get(), 16, 4 | 8 | 32 | 64);
    triggers.push_back(std::move(t));
  }
  int step = 0;
  auto one = [&] {
    for (int i = 0; i < n; ++i) {
      const glm::vec2 w = wander(i, step);
      btRigidBody& b = *bodies[static_cast<size_t>(i)];
      b.setLinearVelocity(btVector3(w.x, b.getLinearVelocity().y(), w.y));
      b.activate(true);
    }
    world.stepSimulation(kStep, 0);
    ++step;
  };
  for (int i = 0; i < kSettleSteps; ++i) one();
  for (auto _ : state) one();
  for (auto& b : bodies) world.removeRigidBody(b.get());
  for (auto& t : triggers) world.removeCollisionObject(t.get());
  world.removeCollisionObject(&ground);
}

// Animals moved by navigation: kinematic capsules whose transforms are set every step.
void engineKinematicStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto map = makeHeightmap();
  platform::World world;
  auto& physics = world.addService<platform::PhysicsWorld>();
  addTerrain(world, map);
  std::vector<platform::GameObject*> animals;
  for (int i = 0; i < n; ++i) {
    platform::GameObject& o = world.createObject("Animal");
    o.transform().localPosition = bodyStart(i, n, *map, kCapsule);
    o.addComponent<platform::Rigidbody>().isKinematic = true;
    o.addComponent<platform::CapsuleCollider>();
    animals.push_back(&o);
  }
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      glm::vec3& p = animals[static_cast<size_t>(i)]->transform().localPosition;
      const glm::vec2 w = wander(i, step) * kStep;
      p += glm::vec3(w.x, 0.0f, w.y);
      p.y = map->height(p.x, p.z) + 1.0f;
    }
    platform::TestAccess::fixedStep(physics, world, kStep);
    ++step;
  }
}

// Repeated as the command line says (three runs unless asked): the machine is shared, and the
// ratio is taken between the fastest runs.
BENCHMARK(engineStep)->ArgsProduct({{100, 500}, {kCapsule, kCompound}})->ArgNames({"n", "shape"})->Unit(benchmark::kMicrosecond);
BENCHMARK(engineKinematicStep)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(bulletStep)->ArgsProduct({{100, 500}, {kCapsule, kCompound}})->ArgNames({"n", "shape"})->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's fastest time per step so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perStep;  // "engineStep/n:100/shape:1" → real seconds per step
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
      auto it = perStep.find(name);
      if (it == perStep.end() || t < it->second) perStep[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Three runs unless the command line gives --benchmark_repetitions.
  std::vector<char*> args(argv, argv + argc);
  std::string runs = "--benchmark_repetitions=" + std::to_string(kDefaultRuns);
  if (std::none_of(args.begin(), args.end(), [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; })) {
    args.insert(args.begin() + 1, runs.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"100", "500"}) {
    for (int shape : {kCapsule, kCompound}) {
      const std::string key = std::string("/n:") + n + "/shape:" + std::to_string(shape);
      const auto engine = reporter.perStep.find("engineStep" + key);
      const auto bullet = reporter.perStep.find("bulletStep" + key);
      if (engine == reporter.perStep.end() || bullet == reporter.perStep.end() || bullet->second <= 0) continue;
      std::printf("N = %s %s bodies, %d triggers: engine %.1f us, Bullet alone %.1f us per step (fastest run), "
                  "overhead ratio %.3f\n", n, shapeName(shape),
                  kTriggers, engine->second * 1e6, bullet->second * 1e6, engine->second / bullet->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
