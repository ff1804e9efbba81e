// Navigation: agents walking the baked mesh, stopping and resuming, destinations off the mesh,
// the mesh cache surviving (and refusing) what it finds on disk, a scene's solid colliders read
// alike while it loads and live, and a mesh made only where something walks.

#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshData.h"
#include "platform/render/Shapes.h"
#include "platform/terrain/Terrain.h"
#include "support/RunUntil.h"
#include "support/TempContent.h"
#include "support/TestAccess.h"

using namespace platform;

namespace {

// Bakes navigation meshes over small flat fields, walks agents across them in fixed steps, and
// checks where they end up and whether a mesh was built or read from the cache. The Field fixture
// makes a world with a wall and a closed pen and bakes it by hand; calling makeWorld again gives a
// new world over the same data directory, which is how a second bake finds the first one's file.
// The later tests make their own worlds, to add physics bodies or to let a scene load trigger the
// bake. Obstacles and settings have to be in place before the bake that reads them.
constexpr float kGround = 1.0f;  // height of the flat test field, metres
constexpr float kStep = 0.02f;   // one physics step per frame

// A flat 48 m field with a wall across the middle (x = 0, z from −10 to 10) and a closed pen.
struct Field : ::testing::Test {
  // Declared before the world, so the directory is still there while the world is destroyed, and
  // it stays the same one when a test calls makeWorld again.
  test::TempContent data;
  // A member and not a constant, so that a test can change a setting and call makeWorld to bake
  // with it.
  NavMeshSettings settings = [] {
    NavMeshSettings s;
    s.tileSize = 48;
    s.buildThreads = 2;
    s.agentRadius = 0.5f;
    return s;
  }();
  std::unique_ptr<World> world;
  // Owned by the world and replaced with it: after makeWorld, pointers and references taken from
  // the previous world are dangling.
  NavigationService* nav = nullptr;

  void SetUp() override { makeWorld(); }

  void makeWorld() {
    WorldConfig config;
    config.dataDir = data.dir();
    world = std::make_unique<World>(config);
    nav = &world->addService<NavigationService>(settings);
    auto& ground = world->createObject("Terrain").addComponent<Terrain>();
    // 25 samples a side make 24 steps of 2 m across the 48 m, and the list has to hold 25 × 25
    // heights.
    ground.heightmap = std::make_shared<Heightmap>(48.0f, 25, std::vector<float>(25 * 25, kGround));
    auto& wall = world->createObject("Wall");
    wall.addComponent<NavMeshObstacle>().size = {1, 3, 20};
    // The obstacle is 3 m high and is placed by its centre, so lifting it by 1.5 m stands it on
    // the ground, from y = 1 to y = 4.
    wall.transform().localPosition = {0, kGround + 1.5f, 0};
    // A closed pen round (−16, 0): its inside is walkable but cannot be reached.
    const std::pair<glm::vec3, glm::vec3> pen[] = {{{-16, 0, -4}, {9, 3, 1}}, {{-16, 0, 4}, {9, 3, 1}},
                                                   {{-20, 0, 0}, {1, 3, 9}}, {{-12, 0, 0}, {1, 3, 9}}};
    // The four sides overlap at the corners and leave no gap: the long ones cover x from -20.5 to
    // -11.5 and the cross ones z from -4.5 to 4.5.
    for (const auto& [at, size] : pen) {
      auto& side = world->createObject("Pen");
      side.addComponent<NavMeshObstacle>().size = size;
      side.transform().localPosition = at + glm::vec3(0, kGround + 1.5f, 0);
    }
    // Comes last because the bake reads the ground and obstacles that exist at this moment. No
    // scene is loaded here, so the bake is started directly.
    TestAccess::bake(*nav, *world);
    ASSERT_TRUE(nav->hasMesh());
  }

  NavMeshAgent& agentAt(const glm::vec3& position, float speed = 4.0f) {
    auto& object = world->createObject("Deer");
    // The place is set before the agent is added, so it joins the mesh where it is meant to stand
    // and not at the origin.
    object.transform().localPosition = position;
    auto& agent = object.addComponent<NavMeshAgent>();
    agent.setSpeed(speed);
    return agent;
  }

  // Runs physics steps until done() or the time runs out; the steps taken, or −1.
  int runUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& eachStep = {}) {
    // done() is checked before each step, so a condition that already holds returns 0. A limit of
    // 20 s makes 1000 steps of 0.02 s.
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (done()) return i;
      world->runFrame(kStep);
      if (eachStep) eachStep();
    }
    // One more look after the last step, so arriving on that step still counts.
    return done() ? static_cast<int>(seconds / kStep) : -1;
  }

  // Leaves out the height, since agents and goals may differ in y without being apart on the
  // ground.
  static float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(Field, AgentWalksRoundTheWallOnTheGroundFacingItsWay) {
  NavMeshAgent& agent = agentAt({-6, kGround, 0});
  ASSERT_TRUE(agent.isOnNavMesh());
  agent.setAngularSpeed(0);  // turns at once, so its facing can be compared step by step
  const glm::vec3 goal{6, kGround, 0};
  ASSERT_TRUE(agent.setDestination(goal));
  bool crossedWall = false;
  float worstFacing = 1.0f;
  float worstFoot = 0.0f;
  const int steps = runUntil([&] { return flatDistance(agent.transform().position(), goal) < 0.3f; }, 20.0f, [&] {
    const glm::vec3 p = agent.transform().position();
    // These bounds are the wall's own footprint, 1 m by 20 m round the origin, so going round its
    // ends at z = ±10 does not count.
    if (std::abs(p.x) < 0.5f && std::abs(p.z) < 10.0f) crossedWall = true;
    worstFoot = std::max(worstFoot, std::abs(p.y - kGround));
    const glm::vec3 v = agent.velocity();
    // Compared only above 1 m/s, because a velocity near zero has no useful direction to
    // normalise. A dot product of 1 means the same direction, and the limit of 0.99 below allows
    // about 8 degrees.
    if (glm::length(v) > 1.0f) worstFacing = std::min(worstFacing, glm::dot(agent.transform().forward(), glm::normalize(v)));
  });
  ASSERT_GE(steps, 0) << "never arrived; stopped at x " << agent.transform().position().x;
  EXPECT_FALSE(crossedWall);
  // The straight line is 12 m, which takes 3 s or 150 steps at 4 m/s. A walk that took no longer
  // than that cannot have gone round the wall.
  EXPECT_GT(steps * kStep, 12.0f / 4.0f) << "the way round is longer than the straight line";
  EXPECT_LT(worstFoot, 1e-4f) << "feet stay on the terrain, not on the mesh floating above it";
  EXPECT_GT(worstFacing, 0.99f) << "faces where it walks";
  // The loop above ends 0.3 m short of the goal, with the agent still moving. These frames let it
  // come to rest and drop its path.
  world->runFrames(10, kStep);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f)) << "arrived";
}

TEST_F(Field, StopHoldsTheAgentAndResumeGoesOn) {
  NavMeshAgent& agent = agentAt({-15, kGround, 15});
  const glm::vec3 goal{15, kGround, 15};
  agent.setDestination(goal);
  // One second of walking along z = 15, a line that passes clear of the wall's end at z = 10.
  world->runFrames(50, kStep);
  ASSERT_GT(glm::length(agent.velocity()), 1.0f);

  agent.stop();
  EXPECT_TRUE(agent.isStopped());
  // Read before another step runs: stopping takes effect at once and the agent does not coast.
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  const glm::vec3 held = agent.transform().position();
  world->runFrames(50, kStep);
  EXPECT_LT(glm::distance(agent.transform().position(), held), 1e-3f);
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  EXPECT_EQ(agent.destination(), goal) << "stopping keeps the destination";

  agent.resume();
  world->runFrames(25, kStep);
  EXPECT_GT(glm::length(agent.velocity()), 0.5f);
  EXPECT_GT(agent.transform().position().x, held.x + 0.5f);
  // No new destination is given after resume(), so the agent has to go on to the one it kept.
  EXPECT_GE(runUntil([&] { return flatDistance(agent.transform().position(), goal) < 0.3f; }, 15.0f), 0);
}

TEST_F(Field, DisabledAgentLeavesTheCrowdAndRejoinsWhereItStands) {
  NavMeshAgent& agent = agentAt({-15, kGround, -15});
  // Stands near the first agent and is destroyed later on, to show that losing one member leaves
  // the rest of the crowd working.
  NavMeshAgent& other = agentAt({-15, kGround, -13});
  agent.setDestination({15, kGround, -15});
  world->runFrames(25, kStep);
  agent.setEnabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  const glm::vec3 parked = agent.transform().position();
  // Moved by hand while off the mesh: it comes back from the new place.
  agent.transform().localPosition = parked + glm::vec3(0, 0, 3);
  world->runFrames(25, kStep);
  // Compared exactly: with the agent disabled, 25 frames must not move the object from where it
  // was put by hand.
  EXPECT_EQ(agent.transform().position(), parked + glm::vec3(0, 0, 3));
  agent.setEnabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  // setDestination is not called again, so the goal given before the agent was disabled has to
  // survive that.
  EXPECT_GE(runUntil([&] { return flatDistance(agent.transform().position(), {15, kGround, -15}) < 0.3f; }, 15.0f), 0);

  world->destroy(other.gameObject());
  world->runFrames(2, kStep);  // the crowd forgets the destroyed agent: no crash, others go on
  agent.setDestination({-15, kGround, -15});
  EXPECT_GE(runUntil([&] { return flatDistance(agent.transform().position(), {-15, kGround, -15}) < 0.3f; }, 15.0f), 0);
}

// A body moved by someone else (the player's creature) stands in the crowd where it is: the
// others walk round it, it is never moved by the crowd, and it leaves while high above the ground.
TEST_F(Field, AgentsGoRoundAnObjectThatCarriesItsOwnAgent) {
  auto& creature = world->createObject("Creature");
  creature.transform().localPosition = {15, kGround, -5};
  auto& carried = creature.addComponent<NavMeshAgent>();
  // Turns the roles round: the object's own position places the agent in the crowd, and the agent
  // does not move the object.
  carried.followsObject = true;
  carried.setRadius(1.2f);
  // Start, creature and goal all lie on z = -5, so the straight way leads right through the
  // creature.
  NavMeshAgent& walker = agentAt({8, kGround, -5});
  walker.setRadius(0.5f);
  const glm::vec3 goal{22, kGround, -5};
  walker.setDestination(goal);
  float closest = 100;
  const int steps = runUntil([&] { return flatDistance(walker.transform().position(), goal) < 0.3f; }, 15.0f, [&] {
    closest = std::min(closest, flatDistance(walker.transform().position(), creature.transform().position()));
  });
  ASSERT_GE(steps, 0) << "never arrived; stopped at x " << walker.transform().position().x;
  // The radii add up to 1.7 m. With 0.2 m of slack for the avoidance, the centres must stay over
  // 1.5 m apart, while walking straight through would bring them close to 0.
  EXPECT_GT(closest, 1.2f + 0.5f - 0.2f) << "passed through the creature";
  EXPECT_EQ(creature.transform().position(), glm::vec3(15, kGround, -5)) << "the crowd never moves it";

  // Moved by its own mover, the others see it where it now is.
  creature.transform().localPosition = {15, kGround, 5};
  world->runFrames(2, kStep);
  EXPECT_TRUE(carried.isOnNavMesh());
  creature.transform().localPosition = {15, kGround + 30, 5};  // flying
  world->runFrames(2, kStep);
  EXPECT_FALSE(carried.isOnNavMesh());
  creature.transform().localPosition = {15, kGround + 0.5f, 5};  // landed
  world->runFrames(2, kStep);
  EXPECT_TRUE(carried.isOnNavMesh());
  // It keeps the height its own mover gave it, 0.5 m up, and is not pulled down to the mesh on
  // rejoining.
  EXPECT_EQ(creature.transform().position(), glm::vec3(15, kGround + 0.5f, 5));
}

TEST_F(Field, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
  struct Case {
    const char* what;
    glm::vec3 target;
    // What setDestination should return: false when there is no mesh near enough to the target, in
    // which case the agent is expected to stay where it is.
    bool reachable;
    glm::vec3 expectNear;  // where the agent should end up
    float tolerance;
  };
  // Two of the places follow from the sizes. The wall's face is at x = -0.5 and the agent keeps
  // its radius of 0.5 m from it, so it stops near x = -1. The pen's outer face is at z = 4.5, and
  // the same radius gives z = 5. The last case expects the starting point, with a tolerance of 1
  // mm.
  const Case cases[] = {
      {"inside the wall", {0, kGround, 0}, true, {-0.5f, kGround, 0}, 1.5f},
      {"beyond the edge of the world", {40, kGround, 15}, true, {24, kGround, 15}, 1.5f},
      {"high in the air", {-10, kGround + 30, 15}, true, {-10, kGround, 15}, 0.5f},
      {"inside the closed pen", {-16, kGround, 0}, true, {-16, kGround, 5}, 1.5f},
      {"far from any ground", {400, kGround, 400}, false, {-15, kGround, 15}, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent& agent = agentAt({-15, kGround, 15});
    EXPECT_EQ(agent.setDestination(c.target), c.reachable);
    // 750 steps are 15 s, long enough for the longest of these walks to finish and for the agent
    // to come to rest.
    world->runFrames(750, kStep);
    EXPECT_LT(flatDistance(agent.transform().position(), c.expectNear), c.tolerance)
        << "at " << agent.transform().position().x << ", " << agent.transform().position().z;
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    // The next case starts a new agent on the same spot as this one, so this one is removed and a
    // frame is run, to keep it from standing in the way.
    world->destroy(agent.gameObject());
    world->runFrames(1, kStep);
  }
}

TEST_F(Field, SecondBakeReadsTheCacheAndGivesTheSameMesh) {
  // A copy, since makeWorld destroys the service that it came from.
  const auto first = nav->lastBake();
  EXPECT_FALSE(first.fromCache);
  EXPECT_GT(first.polygons, 0);
  const auto path = nav->findPath({-6, kGround, 0}, {6, kGround, 0});
  // A path straight through would have two points, its start and its end. A third means that it
  // bends round the wall.
  ASSERT_GE(path.size(), 3u) << "goes round the wall";

  makeWorld();
  const auto second = nav->lastBake();
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.meshHash, first.meshHash);
  EXPECT_EQ(second.polygons, first.polygons);
  // Compared point for point: the mesh read back from disk must answer the same query in exactly
  // the same way.
  EXPECT_EQ(nav->findPath({-6, kGround, 0}, {6, kGround, 0}), path);

  // Other build settings make another key: the file is not trusted for them.
  settings.agentRadius = 1.0f;
  makeWorld();
  EXPECT_FALSE(nav->lastBake().fromCache);
  EXPECT_NE(nav->lastBake().key, first.key);
}

TEST_F(Field, SwitchingAnObstacleOnOrOffBakesAgainAtTheNextStep) {
  const auto open = nav->lastBake();
  NavMeshAgent& agent = agentAt({8, kGround, -15});
  agent.setDestination({8, kGround, 15});
  // A fence across the whole field at z = 0 (switched on as a level's content would be).
  auto& fence = world->createObject("Fence");
  fence.transform().localPosition = {0, kGround + 1.5f, 0};
  // 60 m wide on a 48 m field, so there is no gap to walk through at either end.
  fence.addComponent<NavMeshObstacle>().size = {60, 3, 1};
  // A single step is enough: the new obstacle has to be noticed and the mesh baked again within
  // it.
  world->runFrame(kStep);
  EXPECT_NE(nav->lastBake().key, open.key);
  EXPECT_FALSE(nav->lastBake().fromCache);
  EXPECT_TRUE(agent.isOnNavMesh()) << "agents rejoin the new mesh";
  // 15 s at 4 m/s would cover 60 m, twice the 30 m to the goal, so an agent still at z below 0 was
  // held back by the fence and not by lack of time.
  world->runFrames(750, kStep);
  EXPECT_LT(agent.transform().position().z, 0.0f) << "the fence holds it on its side";

  fence.setActive(false);
  world->runFrame(kStep);
  // The obstacles are the same as at the start, so the key is the same too and the first bake's
  // file is found again.
  EXPECT_EQ(nav->lastBake().key, open.key);
  EXPECT_TRUE(nav->lastBake().fromCache) << "each set of obstacles keeps its own cache file";
  agent.setDestination({8, kGround, 15});
  EXPECT_GE(runUntil([&] { return flatDistance(agent.transform().position(), {8, kGround, 15}) < 0.3f; }, 15.0f), 0);
}

TEST_F(Field, DamagedCacheFileIsIgnoredAndRebuilt) {
  const auto original = nav->lastBake();
  const auto file = NavigationService::cacheFile(*world, world->activeScene().name(), original.key);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ostringstream read;
  // Read in binary mode and as a whole, since the cases below change, cut or extend the exact
  // bytes.
  read << std::ifstream(file, std::ios::binary).rdbuf();
  const std::string bytes = read.str();
  struct Damage {
    const char* what;
    std::string contents;
  };
  std::string flipped = bytes;
  // XOR with a value other than 0 is certain to change the byte, whereas writing a fixed value
  // could happen to match what was there. The other altered copy below works in the same way.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
  std::string wrongKey = bytes;
  wrongKey[12] = static_cast<char>(wrongKey[12] ^ 0x01);
  const Damage damages[] = {
      {"empty", ""},
      {"not a mesh", "hello, world"},
      {"cut short", bytes.substr(0, bytes.size() * 2 / 3)},
      {"a byte changed in a tile", flipped},
      {"another key", wrongKey},
      {"padded", bytes + "extra"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // The stream is a temporary that closes at the end of this statement, so the damaged file is
    // complete on disk before makeWorld looks for it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << d.contents;
    // The key depends on the inputs and not on the file, so the new world looks at the same path.
    // The first call has to turn the file down and build; the second shows that a good file has
    // replaced it.
    makeWorld();
    EXPECT_FALSE(nav->lastBake().fromCache);
    // The rebuilt mesh has the same hash as the original, so baking the same field gives the same
    // result each time, even with two build threads.
    EXPECT_EQ(nav->lastBake().meshHash, original.meshHash);
    makeWorld();
    EXPECT_TRUE(nav->lastBake().fromCache) << "the rebuilt mesh was written back";
  }

  // A well-formed file for the right key whose tile is not what Detour needs is refused too.
  auto mesh = NavMeshCache::read(file, original.key);
  ASSERT_TRUE(mesh);
  // Half a tile, saved through the cache's own writer, so the file around it is consistent and its
  // key is right. Only a check of the tile itself can turn it down.
  mesh->tiles.front().data.resize(mesh->tiles.front().data.size() / 2);
  ASSERT_TRUE(NavMeshCache::write(file, original.key, *mesh));
  makeWorld();
  EXPECT_FALSE(nav->lastBake().fromCache);
  EXPECT_EQ(nav->lastBake().meshHash, original.meshHash);
}

TEST(NavigationPhysics, KinematicAnimalGoesRoundAnObstacleColliderMovedThroughItsBody) {
  World world;
  NavMeshSettings settings;
  settings.tileSize = 48;
  auto& nav = world.addService<NavigationService>(settings);
  auto& physics = world.addService<PhysicsWorld>();  // after navigation: see NavigationService.h
  world.createObject("Terrain").addComponent<Terrain>().heightmap =
      std::make_shared<Heightmap>(48.0f, 25, std::vector<float>(25 * 25, kGround));
  auto& wall = world.createObject("Wall");
  wall.transform().localPosition = {0, kGround + 1.5f, 0};
  auto& box = wall.addComponent<BoxCollider>();
  box.size = {1, 3, 20};
  // Marks the collider as something to walk round. The wall has no NavMeshObstacle, so the bake
  // has to pick it up from physics.
  box.obstacle = true;
  TestAccess::bake(nav, world);
  ASSERT_TRUE(nav.hasMesh());

  auto& animal = world.createObject("Wolf");
  animal.transform().localPosition = {-6, kGround, 0};
  // A kinematic body is not moved by forces or gravity, so the agent alone decides where the
  // animal goes.
  animal.addComponent<Rigidbody>().isKinematic = true;
  auto& capsule = animal.addComponent<CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  // Half the height of 1.8 m, which puts the bottom of the capsule at the object's origin, where
  // the feet are.
  capsule.center = {0, 0.9f, 0};
  auto& agent = animal.addComponent<NavMeshAgent>();
  agent.setSpeed(4);
  agent.setDestination({6, kGround, 0});
  bool crossedWall = false;
  // Gives up after 1000 steps, which is 20 s; the checks after the loop then fail instead of the
  // test hanging.
  for (int i = 0; i < 1000 && agent.remainingDistance() > 0.3f; ++i) {
    world.runFrame(kStep);
    const glm::vec3 p = animal.transform().position();
    crossedWall = crossedWall || (std::abs(p.x) < 0.5f && std::abs(p.z) < 10.0f);
  }
  EXPECT_LT(agent.remainingDistance(), 0.3f);
  EXPECT_FALSE(crossedWall);
  // The physics world has the body where the agent stands.
  const glm::vec3 p = animal.transform().position();
  RaycastHit hit;
  // Starts 10 m above the animal and goes straight down. The capsule's top is the first thing in
  // the way if the body came along; a body left behind would let the ray pass.
  ASSERT_TRUE(physics.raycast(p + glm::vec3(0, 10, 0), {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.gameObject.get(), &animal);
}

TEST(NavigationScene, SceneLoadBakesTheMeshAndPutsItsAgentsOnIt) {
  test::TempContent content;
  // Kept apart from the content and declared outside the loop, so the cache file written by the
  // first world is there for the second.
  test::TempContent data;
  content.write("scenes/build.json", R"({"scenes": ["field"]})");
  content.write("terrain/navfield.json",
                R"({"size": 40, "resolution": 21, "baseHeight": 2, "octaves": [], "rimHeight": 0, "waterLevel": -5})");
  content.write("scenes/field.scene.json", R"({"name": "field", "objects": [
      { "name": "Terrain", "components": [{ "type": "Terrain", "heightmap": "navfield" }] },
      { "name": "Rock", "position": [0, 2, 0], "components": [{ "type": "NavMeshObstacle", "size": [4, 2, 4] }] },
      { "name": "Boar", "position": [-8, 2, 0],
        "components": [{ "type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1.5, "radius": 0.4 }] } ]})");
  content.write("settings.json", R"({"navigation": {"tileSize": 32, "buildThreads": 2}})");
  // Two runs with identical content: the first has to build the mesh and the second has to read
  // it.
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "second load" : "first load");
    WorldConfig config;
    config.contentDir = content.dir();
    config.dataDir = data.dir();
    World world(config);
    registerTerrainComponents(world.registry());
    registerNavigationComponents(world.registry());
    // The settings go in before the service is added, which gets none passed to it here, unlike in
    // the other tests.
    world.setSettings(std::make_unique<Settings>(Settings::load(content.dir() / "settings.json")));
    auto& nav = world.addService<NavigationService>();
    ASSERT_TRUE(world.scenes().loadScene(0));
    // No frame has run yet, so the mesh has to be ready as soon as loadScene returns.
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_EQ(nav.lastBake().fromCache, cached);
    EXPECT_TRUE(std::filesystem::exists(NavigationService::cacheFile(world, "field", nav.lastBake().key)));
    GameObject* boarObject = world.activeScene().find("Boar");
    ASSERT_NE(boarObject, nullptr);
    auto* boar = boarObject->getComponent<NavMeshAgent>();
    ASSERT_NE(boar, nullptr);
    ASSERT_TRUE(boar->isOnNavMesh());
    EXPECT_FLOAT_EQ(boar->stoppingDistance(), 1.5f);
    boar->setDestination({8, 2, 0});
    // 6 s at a top speed of 6 m/s is up to 36 m. The goal is 16 m away in a straight line, with
    // the 4 m rock in the middle, so there is time to go round it and stop.
    world.runFrames(300, kStep);
    EXPECT_NEAR(boar->remainingDistance(), 1.5f, 0.3f) << "stops short by its stopping distance";
    EXPECT_FALSE(boar->hasPath());
  }
}

// The navigation input of a scene as it is staged, and of the world once it is live.
class InputAtLoad : public Service {
 public:
  // Both are optional so that a hook that was not called can be told from a scene with no
  // geometry.
  std::optional<NavMeshInput> staged;
  std::optional<NavMeshInput> live;

 private:
  // Called while the scene is built but not yet live, so the input has to come from the staged
  // scene itself and not from the world.
  void sceneStaged(World&, Scene& scene, ScenePreparation&) override { staged = NavMeshInput::fromStagedScene(scene); }
  void sceneActivated(World& world, Scene&) override { live = NavMeshInput::fromWorld(world); }
};

TEST(NavigationScene, AStagedScenesObstacleCollidersGiveTheInputItHasLive) {
  test::TempContent content;
  content.write("scenes/build.json", R"({"scenes": ["empty", "props"]})");
  content.write("terrain/flat.json",
                R"({"size": 40, "resolution": 21, "baseHeight": 2, "octaves": [], "rimHeight": 0, "waterLevel": -5})");
  content.write("scenes/empty.scene.json", R"({"name": "empty", "objects": []})");
  // Counted: a mesh by its shape's name (turned, scaled, off-centre) and a box. Not counted: a
  // trigger, a box that moves with a body, a collider switched off, one on an inactive object,
  // one not marked.
  content.write("scenes/props.scene.json", R"({"name": "props", "objects": [
      { "name": "Terrain", "components": [{ "type": "Terrain", "heightmap": "flat" }] },
      { "name": "Cairn", "position": [5, 2, -3], "rotation": [0, 30, 10], "scale": [2, 1.5, 2],
        "components": [{ "type": "MeshCollider", "mesh": "rock", "obstacle": true, "center": [0, 0.2, 0] }] },
      { "name": "Wall", "position": [-6, 3, 0], "rotation": [0, 45, 0],
        "components": [{ "type": "BoxCollider", "size": [1, 2, 8], "obstacle": true }] },
      { "name": "Pond", "components": [{ "type": "BoxCollider", "isTrigger": true, "obstacle": true }] },
      { "name": "Crate", "components": [{ "type": "Rigidbody" }, { "type": "BoxCollider", "obstacle": true }] },
      { "name": "Off", "components": [{ "type": "BoxCollider", "obstacle": true, "enabled": false }] },
      { "name": "Hidden", "active": false, "components": [{ "type": "BoxCollider", "obstacle": true }] },
      { "name": "Fence", "components": [{ "type": "BoxCollider" }] } ]})");
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  registerTerrainComponents(world.registry());
  registerPhysicsComponents(world.registry());
  auto& probe = world.addService<InputAtLoad>();
  world.addService<PhysicsWorld>();
  ASSERT_TRUE(world.scenes().loadScene(0));
  // Loaded in the background, so that the scene passes through the staged state. The empty scene
  // loaded first has already filled in live; it is overwritten when this one goes live.
  auto load = world.scenes().loadSceneAsync(1);
  ASSERT_TRUE(test::runUntil(world, [&] { return load->isDone(); }));
  ASSERT_TRUE(probe.staged && probe.live);

  NavMeshInput ground;
  // The terrain's own triangles, taken separately, so that the counts below show what the
  // colliders added to them.
  world.activeScene().find("Terrain")->getComponent<Terrain>()->heightmap->triangles(ground.vertices, ground.indices);
  const MeshData& rock = *shapes::named("rock");
  // The box adds its 8 corners, and 36 indices for 12 triangles. Any of the five colliders that
  // should not count would add another 8 and break the sum.
  EXPECT_EQ(probe.live->vertices.size(), ground.vertices.size() + rock.positions.size() + 8);
  EXPECT_EQ(probe.live->indices.size(), ground.indices.size() + rock.indices.size() + 36);
  // Matching counts are not enough: equal hashes mean that the positions agree as well, so a mesh
  // baked from the staged scene fits the live one.
  EXPECT_EQ(probe.staged->hash(), probe.live->hash());
  // The rock's first vertex where physics puts it: the object's pose applied to the scaled,
  // off-centre shape.
  const Transform& cairn = world.activeScene().find("Cairn")->transform();
  // The collider's centre is scaled with the object, so 0.2 becomes 0.3 along y. Shape and centre
  // are scaled first, then turned, then moved to the object's position.
  const glm::vec3 expected = cairn.position() + cairn.rotation() * (glm::vec3(0, 0.2f * 1.5f, 0) + rock.positions[0] * glm::vec3(2, 1.5f, 2));
  // The ground's vertices come first and the Cairn's follow, as it stands before the Wall in the
  // scene file, so this index is the rock's vertex 0.
  const glm::vec3 got = probe.live->vertices[ground.vertices.size()];
  EXPECT_NEAR(glm::distance(got, expected), 0.0f, 1e-4f);
}

TEST(NavigationScene, AMeshIsMadeOnlyWhereAnAgentWalks) {
  test::TempContent content;
  test::TempContent data;
  content.write("scenes/build.json", R"({"scenes": ["bare", "waiting"]})");
  content.write("terrain/flat.json",
                R"({"size": 40, "resolution": 21, "baseHeight": 2, "octaves": [], "rimHeight": 0, "waterLevel": -5})");
  // A creature on show: its agent only stands where it is, for walkers to go round.
  content.write("scenes/bare.scene.json", R"({"name": "bare", "objects": [
      { "name": "Terrain", "components": [{ "type": "Terrain", "heightmap": "flat" }] },
      { "name": "Showcase", "position": [0, 2, 0], "components": [{ "type": "NavMeshAgent", "followsObject": true }] } ]})");
  // An agent that is not switched on yet (a level's animals) is one the scene will need.
  content.write("scenes/waiting.scene.json", R"({"name": "waiting", "objects": [
      { "name": "Terrain", "components": [{ "type": "Terrain", "heightmap": "flat" }] },
      { "name": "Herd", "active": false, "children": [{ "name": "Deer", "components": [{ "type": "NavMeshAgent" }] }] } ]})");
  WorldConfig config;
  config.contentDir = content.dir();
  config.dataDir = data.dir();
  World world(config);
  registerTerrainComponents(world.registry());
  registerNavigationComponents(world.registry());
  NavMeshSettings settings;
  settings.tileSize = 32;
  auto& nav = world.addService<NavigationService>(settings);

  ASSERT_TRUE(world.scenes().loadScene(0));
  // Several frames, so that a bake put off to a later step would show up as well.
  world.runFrames(5, kStep);
  EXPECT_FALSE(nav.hasMesh()) << "nothing walks";
  GameObject* showcaseObject = world.activeScene().find("Showcase");
  ASSERT_NE(showcaseObject, nullptr);
  auto* showcase = showcaseObject->getComponent<NavMeshAgent>();
  ASSERT_NE(showcase, nullptr);
  EXPECT_FALSE(showcase->isOnNavMesh());
  // A key of 0 is what the record holds before any bake has been made.
  EXPECT_EQ(nav.lastBake().key, 0u) << "no mesh built or read";
  EXPECT_FALSE(std::filesystem::exists(data.dir() / "navcache"));
  // An agent made there later has its mesh from the next physics step on.
  auto& deer = world.createObject("Deer");
  // On the flat ground, whose height comes from the baseHeight of 2 in the terrain file.
  deer.transform().localPosition = {3, 2, 3};
  auto& agent = deer.addComponent<NavMeshAgent>();
  // The world went without a mesh until now. One step has to notice the walking agent, bake, and
  // put both agents on the mesh.
  world.runFrame(kStep);
  EXPECT_TRUE(nav.hasMesh());
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_TRUE(showcase->isOnNavMesh()) << "the creature on show joins the crowd, for the walker to go round";

  // From here on the objects of the first scene are gone, so the pointer to the showcase agent
  // must not be used again. The service belongs to the world and lives on.
  ASSERT_TRUE(world.scenes().loadScene(1));
  EXPECT_TRUE(nav.hasMesh()) << "baked as the scene goes live, for the agents it will switch on";
  ASSERT_TRUE(world.scenes().loadScene(0));
  EXPECT_FALSE(nav.hasMesh()) << "and dropped for a scene where nothing walks";
}

}  // namespace
