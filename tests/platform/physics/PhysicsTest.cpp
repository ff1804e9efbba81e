// Bodies on the terrain, moves, forces, fast drops, bounds and queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/SceneBounds.h"
#include "support/PhysicsScene.h"

using namespace platform;
using test::PhysicsScene;

namespace {

enum class Shape { Sphere, Box, Capsule, TwoBoxes };

// Gives an object the shape; returns the distance from its origin down to its lowest point.
float addShape(GameObject& o, Shape shape) {
  switch (shape) {
    case Shape::Sphere: o.addComponent<SphereCollider>().radius = 0.5f; return 0.5f;
    case Shape::Box: o.addComponent<BoxCollider>().size = glm::vec3(1.0f, 1.0f, 2.0f); return 0.5f;
    case Shape::Capsule: {
      auto& c = o.addComponent<CapsuleCollider>();
      c.radius = 0.4f;
      c.height = 1.8f;
      return 0.9f;
    }
    case Shape::TwoBoxes: {
      // A compound: a body box on a child and a head box off-centre on the root.
      GameObject& child = o.world().createObject("Body", &o);
      child.addComponent<BoxCollider>().size = glm::vec3(1.2f, 1.0f, 2.0f);
      auto& head = o.addComponent<BoxCollider>();
      head.size = glm::vec3(0.5f);
      head.center = glm::vec3(0.0f, 0.5f, -1.2f);
      return 0.5f;
    }
  }
  return 0.0f;
}

const char* name(Shape s) {
  switch (s) {
    case Shape::Sphere: return "sphere";
    case Shape::Box: return "box";
    case Shape::Capsule: return "capsule";
    case Shape::TwoBoxes: return "two boxes";
  }
  return "?";
}

TEST(Rigidbody, FallsAndRestsOnTheTerrain) {
  for (Shape shape : {Shape::Sphere, Shape::Box, Shape::Capsule, Shape::TwoBoxes}) {
    SCOPED_TRACE(name(shape));
    PhysicsScene s;
    s.hills();
    const glm::vec3 start(13.3f, 20.0f, -7.1f);
    GameObject& o = s.body("Rock", start);
    // Held upright so that it slides to rest instead of rolling down the hills.
    auto& rb = *o.getComponent<Rigidbody>();
    rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
    const float below = addShape(o, shape);
    s.steps(300);
    const glm::vec3 p = o.transform().position();
    // At rest on the ground (having slid down the hill a little): not in it, and on a slope its
    // lowest point sits at most half its width above the ground under its centre.
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    const float ground = s.heightmap->height(p.x, p.z);
    EXPECT_GT(p.y - below, ground - 0.05f);
    EXPECT_LT(p.y - below, ground + 0.5f);
    EXPECT_GT(p.y, 0.0f);

  }
}

TEST(Rigidbody, MovePositionLandsWhereAsked) {
  struct Case {
    bool kinematic;
    bool gravity;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(c.kinematic ? "kinematic" : "dynamic");
    PhysicsScene s;
    GameObject& o = s.body("Walker", {1, 2, 3}, c.kinematic);
    auto& rb = *o.getComponent<Rigidbody>();
    rb.useGravity = c.gravity;
    o.addComponent<SphereCollider>();
    s.steps(2);
    const glm::vec3 target(4.0f, 2.5f, -1.0f);
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    rb.movePosition(target);
    rb.moveRotation(turn);
    s.steps(1);
    EXPECT_NEAR(glm::distance(o.transform().position(), target), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), turn)), 1.0f, 1e-5f);
  }
}

TEST(Rigidbody, AShiftOfTheTransformAfterMovePositionAddsToIt) {
  // The flight steering walks the body with movePosition and then shifts its transform.
  PhysicsScene s;
  GameObject& o = s.body("Flyer", {0, 10, 0});
  auto& rb = PhysicsScene::rigidbody(o);
  rb.useGravity = false;
  o.addComponent<SphereCollider>();
  s.steps(1);
  rb.movePosition({0, 10, -1});
  o.transform().translateLocal({0, 0, -0.5f});
  s.steps(1);
  EXPECT_NEAR(glm::distance(o.transform().position(), glm::vec3(0, 10, -1.5f)), 0.0f, 1e-4f);
}

TEST(Rigidbody, SettingsChangedByAScriptApplyAtTheNextStep) {
  PhysicsScene s;
  GameObject& o = s.body("Prey", {0, 10, 0});
  auto& rb = PhysicsScene::rigidbody(o);
  o.addComponent<SphereCollider>();
  s.steps(5);
  EXPECT_LT(rb.velocity().y, 0.0f);
  rb.isKinematic = true;  // set directly, without applySettings
  const float y = o.transform().position().y;
  s.steps(5);
  EXPECT_FLOAT_EQ(o.transform().position().y, y) << "kinematic: it stays where its transform is";
  rb.isKinematic = false;
  rb.useGravity = false;
  s.steps(5);
  EXPECT_NEAR(o.transform().position().y, y, 1e-4f) << "no gravity";
}

TEST(Rigidbody, WalkingWithMovePositionKeepsItOnTheGround) {
  PhysicsScene s;
  s.hills();
  GameObject& o = s.body("Walker", {0, 12, 0});
  auto& rb = *o.getComponent<Rigidbody>();
  rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
  o.addComponent<CapsuleCollider>();
  s.steps(150);
  const float z0 = o.transform().position().z;
  for (int i = 0; i < 100; ++i) {
    rb.movePosition(o.transform().position() + glm::vec3(0.0f, 0.0f, -0.05f));  // 2.5 m/s
    s.steps(1);
  }
  const glm::vec3 p = o.transform().position();
  EXPECT_NEAR(p.z - z0, -5.0f, 0.5f) << "the slope may add a little";
  EXPECT_NEAR(p.y - 1.0f, s.heightmap->height(p.x, p.z), 0.1f) << "walks on the hills, neither sinks nor floats";
}

TEST(Rigidbody, EachForceModeChangesVelocityAsItSays) {
  // Mass 4 kg, step 0.02 s: every case adds 0.5 m/s along x in one step.
  struct Case {
    ForceMode mode;
    float amount;
  };
  for (const Case c : {Case{ForceMode::Force, 100.0f}, Case{ForceMode::Acceleration, 25.0f},
                       Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 0.5f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene s;
    GameObject& o = s.body("Crate", {0, 5, 0});
    auto& rb = *o.getComponent<Rigidbody>();
    rb.mass = 4.0f;
    rb.useGravity = false;
    o.addComponent<BoxCollider>();
    s.steps(1);
    rb.addForce({c.amount, 0, 0}, c.mode);
    s.steps(1);
    EXPECT_NEAR(rb.velocity().x, 0.5f, 1e-4f);
    s.steps(1);
    EXPECT_NEAR(rb.velocity().x, 0.5f, 1e-4f) << "a force acts for one step only";
  }
}

TEST(Rigidbody, RelativeForceActsInTheBodysOwnAxes) {
  PhysicsScene s;
  GameObject& o = s.body("Crate", {0, 5, 0});
  o.transform().localRotation = eulerDegrees({0, 90, 0});  // forward (-Z) now points along +X
  auto& rb = *o.getComponent<Rigidbody>();
  rb.useGravity = false;
  o.addComponent<BoxCollider>();
  s.steps(1);
  rb.addRelativeForce({0, 0, -1}, ForceMode::VelocityChange);
  s.steps(1);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-4f);
}

TEST(Rigidbody, FastDropsNeverPassThroughTheGround) {
  for (Shape shape : {Shape::Sphere, Shape::Box, Shape::TwoBoxes}) {
    for (float speed : {60.0f, 90.0f, 120.0f}) {
      for (int spot = 0; spot < 4; ++spot) {
        SCOPED_TRACE(std::string(name(shape)) + " at " + std::to_string(speed) + " m/s, spot " + std::to_string(spot));
        PhysicsScene s;
        s.hills();
        const glm::vec3 start(-20.0f + 11.7f * static_cast<float>(spot), 30.0f, 5.3f * static_cast<float>(spot));
        GameObject& o = s.body("Diver", start);
        addShape(o, shape);
        o.getComponent<Rigidbody>()->setVelocity({speed * 0.2f, -speed, 0.0f});
        float lowest = 1e9f;
        for (int i = 0; i < 100; ++i) {
          s.steps(1);
          const glm::vec3 p = o.transform().position();
          lowest = std::min(lowest, p.y - s.heightmap->height(p.x, p.z));
        }
        EXPECT_GT(lowest, -0.3f) << "its centre went below the ground";
      }
    }
  }
}

TEST(Rigidbody, ScriptMovesOfADynamicBodyStopAtTheGround) {
  // The flight shift moves the creature's transform directly, up to a few metres a step; a shift
  // into a hill stops at it.
  PhysicsScene s;
  s.hills();
  GameObject& o = s.body("Diver", {0, 8, 0});
  PhysicsScene::rigidbody(o).useGravity = false;
  addShape(o, Shape::Box);
  s.steps(1);
  for (int i = 0; i < 4; ++i) {
    o.transform().translate({0.0f, -4.5f, 0.0f});
    s.steps(1);
    const glm::vec3 p = o.transform().position();
    EXPECT_GT(p.y, s.heightmap->height(p.x, p.z));
  }
}

// A pool at -4 m under a bank rising 4 m a metre, and a capsule flown into the bank a third of a
// metre a step (as the creature's flight does: small script moves are not swept), its gravity off:
// it may ride up the bank but never gets under it. Once wholly beneath the surface no triangle
// would ever touch it again.
TEST(Rigidbody, ABodyDrivenIntoASteepBankNeverEndsUpUnderIt) {
  PhysicsScene s;
  constexpr int kRes = 65;  // 64 m, a sample a metre
  std::vector<float> bank(kRes * kRes);
  for (int z = 0; z < kRes; ++z) {
    for (int x = 0; x < kRes; ++x) bank[static_cast<size_t>(z * kRes + x)] = std::min(-4.0f + 4.0f * std::max(0, x - 32), 16.0f);
  }
  s.terrain(std::make_shared<Heightmap>(64.0f, kRes, bank));
  GameObject& o = s.body("Flyer", {-1.0f, -4.0f, 0});
  auto& rb = PhysicsScene::rigidbody(o);
  rb.useGravity = false;
  rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
  auto& capsule = o.addComponent<CapsuleCollider>();
  capsule.radius = 0.6f;
  capsule.height = 2.0f;
  capsule.center = {0, 1.0f, 0};
  s.steps(5);
  float lowest = 1e9f;  // of the capsule's middle above the ground under it
  for (int i = 0; i < 60; ++i) {
    rb.movePosition(o.transform().position() + glm::vec3(0.3f, 0.05f, 0));
    s.steps(1);
    const glm::vec3 middle = o.transform().position() + glm::vec3(0, 1.0f, 0);
    lowest = std::min(lowest, middle.y - s.heightmap->height(middle.x, middle.z));
  }
  EXPECT_GE(lowest, 0.0f);
  const glm::vec3 p = o.transform().position();
  EXPECT_GT(p.x, 2.0f) << "up the bank";
  EXPECT_GE(p.y + 1.0f, s.heightmap->height(p.x, p.z));
}

// A body put beneath the ground (by a script) comes back onto it at the next step.
TEST(Rigidbody, ABodyBeneathTheGroundIsPutBackOnIt) {
  PhysicsScene s;
  s.hills();
  GameObject& o = s.body("Lost", {3, 0, 4});
  addShape(o, Shape::Box);
  s.steps(1);
  o.transform().setPosition({10, -20, 12});
  s.steps(1);
  const glm::vec3 p = o.transform().position();
  EXPECT_NEAR(p.y - 0.5f, s.heightmap->height(p.x, p.z), 0.1f) << "its bottom on the surface";
  EXPECT_GE(PhysicsScene::rigidbody(o).velocity().y, 0.0f);
  s.steps(50);
  EXPECT_GT(o.transform().position().y, s.heightmap->height(10, 12)) << "and rests there";
}

TEST(Rigidbody, MovesAlongTheGroundAndPlacementsAreNotSwept) {
  PhysicsScene s;
  std::vector<float> flat(33 * 33, 2.0f);
  s.terrain(std::make_shared<Heightmap>(64.0f, 33, flat));
  GameObject& o = s.body("Flyer", {0, 2.5f, 0});
  auto& rb = PhysicsScene::rigidbody(o);
  rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
  addShape(o, Shape::Box);
  s.steps(20);
  for (int i = 0; i < 5; ++i) {  // 2 m a step along the ground it touches: swept, not stopped
    o.transform().translate({0, 0, -2});
    s.steps(1);
  }
  EXPECT_NEAR(o.transform().position().z, -10.0f, 0.05f);
  // A placement far across the map (a spawn point) is taken as it is.
  o.transform().setPosition({20, 2.5f, 20});
  s.steps(1);
  EXPECT_NEAR(glm::distance(o.transform().position(), glm::vec3(20, 2.5f, 20)), 0.0f, 0.05f);
}

TEST(SceneBounds, BodiesCannotLeaveTheBox) {
  PhysicsScene s;
  GameObject& level = s.world.createObject("Level");
  auto& bounds = level.addComponent<SceneBounds>();
  bounds.size = {40, 30, 40};
  bounds.center = {0, 15, 0};
  struct Case {
    glm::vec3 velocity;
  };
  std::vector<GameObject*> movers;
  for (const glm::vec3 v : {glm::vec3(150, 0, 0), glm::vec3(-90, 0, 30), glm::vec3(0, 120, 0), glm::vec3(0, 0, -200)}) {
    GameObject& o = s.body("Flyer", {0, 10, 0});
    o.getComponent<Rigidbody>()->useGravity = false;
    o.addComponent<SphereCollider>();
    o.getComponent<Rigidbody>()->setVelocity(v);
    movers.push_back(&o);
  }
  for (int i = 0; i < 100; ++i) {
    s.steps(1);
    for (GameObject* o : movers) {
      const glm::vec3 p = o->transform().position();
      ASSERT_LE(std::abs(p.x), 19.5f + 1e-3f);
      ASSERT_LE(std::abs(p.z), 19.5f + 1e-3f);
      ASSERT_LE(p.y, 29.5f + 1e-3f) << "the ceiling holds";
    }
  }
}

TEST(PhysicsQueries, RaySphereAndOverlapSeeWhatTheFilterAllows) {
  PhysicsScene s;
  s.hills();
  GameObject& player = s.body("Player", {5, 30, 5}, true);
  player.setTag("Player");
  player.addComponent<CapsuleCollider>();
  GameObject& water = s.box("Lake", {5, 20, 5}, {4, 1, 4}, true);
  water.setTag("Water");

  RaycastHit hit;
  ASSERT_TRUE(s.physics.raycast({5, 40, 5}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.gameObject.get(), &player);
  EXPECT_EQ(hit.rigidbody.get(), player.getComponent<Rigidbody>());

  QueryFilter ignorePlayer;
  ignorePlayer.ignoreRoot = &player;
  ASSERT_TRUE(s.physics.raycast({5, 40, 5}, {0, -1, 0}, 100, hit, ignorePlayer));
  EXPECT_EQ(hit.gameObject->tag(), "Ground") << "triggers are skipped unless asked for";
  EXPECT_NEAR(hit.point.y, s.heightmap->height(5, 5), 1e-3f);
  EXPECT_NEAR(hit.distance, 40.0f - s.heightmap->height(5, 5), 1e-3f);

  ignorePlayer.includeTriggers = true;
  ASSERT_TRUE(s.physics.raycast({5, 40, 5}, {0, -1, 0}, 100, hit, ignorePlayer));
  EXPECT_EQ(hit.gameObject.get(), &water);

  QueryFilter onlyGround;
  onlyGround.tag = "Ground";
  ASSERT_TRUE(s.physics.sphereCast({5, 40, 5}, 0.5f, {0, -1, 0}, 100, hit, onlyGround));
  EXPECT_NEAR(hit.distance, 40.0f - s.heightmap->height(5, 5) - 0.5f, 0.3f);
  EXPECT_FALSE(s.physics.raycast({5, 40, 5}, {0, 1, 0}, 100, hit, onlyGround));

  QueryFilter all;
  all.includeTriggers = true;
  const auto near = s.physics.overlapSphere({5, 21, 5}, 1.0f, all);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(&near[0]->gameObject(), &water);
  EXPECT_EQ(s.physics.overlapSphere({5, 30, 5}, 0.2f).size(), 1u);

  // Only the scenery: a static solid below the body and the lake, and nothing else on the way
  // down (not the body, not the trigger, not the terrain).
  GameObject& ledge = s.box("Ledge", {5, 15, 5}, {2, 1, 2}, false);
  QueryFilter scenery;
  scenery.onlyStatic = true;
  ASSERT_TRUE(s.physics.raycast({5, 40, 5}, {0, -1, 0}, 100, hit, scenery));
  EXPECT_EQ(hit.gameObject.get(), &ledge);
  ASSERT_TRUE(s.physics.sphereCast({5, 40, 5}, 0.5f, {0, -1, 0}, 100, hit, scenery));
  EXPECT_EQ(hit.gameObject.get(), &ledge);
  EXPECT_FALSE(s.physics.raycast({12, 40, 12}, {0, -1, 0}, 100, hit, scenery)) << "the terrain is not scenery";
  EXPECT_TRUE(s.physics.overlapSphere({5, 30, 5}, 0.2f, scenery).empty()) << "nor is the body";
  EXPECT_EQ(s.physics.overlapSphere({5, 15.4f, 5}, 0.2f, scenery).size(), 1u);
}

}  // namespace
