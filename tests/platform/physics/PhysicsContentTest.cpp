// Physics components from a scene file: the field names content uses, and a level that plays.

#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/SceneBounds.h"
#include "support/PhysicsScene.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Loads a whole level through the content path and lets it play, then checks the result from three
// sides: where the lion rests, what its log heard, and what raycasts and component fields show.
TEST(PhysicsContent, ALevelFromContentFallsRestsAndReportsItsContacts) {
  test::TempContent content;
  // With no octaves and no rim the ground is flat at baseHeight 2, the height the checks below
  // count on.
  content.write("terrain/plain.json", R"({ "size": 64, "resolution": 33, "seed": 3, "baseHeight": 2,
      "octaves": [], "rimHeight": 0, "rimWidth": 4, "waterLevel": 0, "flats": [] })");
  content.write("scenes/build.json", R"({"scenes":["level"]})");
  // The pond volume spans y 1 to 3 and the lion's box starts with its bottom at 6, so the lion
  // touches nothing at first and has to fall 4 m into its contacts.
  content.write("scenes/level.scene.json", R"({"name":"level","objects":[
    {"name":"Terrain","tag":"Ground","components":[{"type":"Terrain","heightmap":"plain"},{"type":"TerrainCollider"}]},
    {"name":"Bounds","components":[{"type":"SceneBounds","center":[0,20,0],"size":[60,40,60]}]},
    {"name":"Pond","tag":"Water","position":[0,2,0],
     "components":[{"type":"BoxCollider","isTrigger":true,"size":[6,2,6],"layer":3,"obstacle":false}]},
    {"name":"Rock","position":[8,2.5,8],"components":[{"type":"MeshCollider","obstacle":true,
      "vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1,2]}]},
    {"name":"Boulder","position":[-12,2,-12],"scale":2,"components":[{"type":"MeshCollider","mesh":"rock"}]},
    {"name":"Lion","tag":"Player","position":[0,6,0],"components":[
      {"type":"Rigidbody","mass":200,"drag":0.1,"angularDrag":0.5,"useGravity":true,"isKinematic":false,
       "freezePositionX":false,"freezePositionY":false,"freezePositionZ":false,
       "freezeRotationX":true,"freezeRotationY":true,"freezeRotationZ":true},
      {"type":"BoxCollider","size":[1,1,2],"center":[0,0.5,0]},
      {"type":"ContactLog"}],
     "children":[{"name":"Head","components":[{"type":"SphereCollider","radius":0.3,"center":[0,1,-1]}]}]},
    {"name":"Wolf","tag":"Enemy","position":[20,3,20],"components":[
      {"type":"Rigidbody","isKinematic":true},
      {"type":"CapsuleCollider","radius":0.4,"height":1.6,"direction":1,"center":[0,0.8,0]}]}
  ]})");
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  auto& physics = world.addService<PhysicsWorld>();
  // Registration comes before loadScene because the scene names its components by type string,
  // including the test's own ContactLog.
  registerTerrainComponents(world.registry());
  registerPhysicsComponents(world.registry());
  world.registry().add<test::ContactLog>("ContactLog");
  ASSERT_TRUE(world.scenes().loadScene(0));
  // 150 frames of 0.02 s give 3 s, enough to fall 4 m and come to rest.
  world.runFrames(150, 0.02);

  GameObject* lion = world.find("Lion");
  ASSERT_NE(lion, nullptr);
  EXPECT_NEAR(lion->transform().position().y, 2.0f, 0.05f) << "box bottom on the 2 m plain";
  const auto& log = *lion->getComponent<test::ContactLog>();
  // At rest the box spans y 2 to 3 and the head, centred 1 m up with radius 0.3, spans 2.7 to 3.3:
  // both overlap the pond, but the head stays 0.7 m clear of the ground.
  EXPECT_EQ(log.count("TriggerEnter Water"), 2) << "the body's box and the head on its child each enter";
  EXPECT_EQ(log.count("CollisionEnter Ground"), 1) << "only the box reaches the ground";
  // Two water enters and one ground enter make the total, so an exit or a repeated enter would
  // show up here.
  EXPECT_EQ(log.events.size(), 3u);

  QueryFilter pond;
  // Bit 3 matches the pond's "layer":3, and triggers are included because the pond is one.
  pond.layerMask = 1u << 3;
  pond.includeTriggers = true;
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0, 30, 0}, {0, -1, 0}, 50, hit, pond));
  EXPECT_EQ(hit.gameObject.get(), world.find("Pond"));

  const GameObject* rockObject = world.find("Rock");
  ASSERT_NE(rockObject, nullptr);
  const auto* rock = rockObject->getComponent<MeshCollider>();
  ASSERT_NE(rock, nullptr);
  EXPECT_TRUE(rock->obstacle);
  EXPECT_EQ(rock->vertices[1], glm::vec3(1, 0, 0));
  // A collider made from a named shape collides as that shape at the object's scale: the "rock"
  // shape is 1 m in radius, so the boulder's top stands above its foot and its side is solid.
  ASSERT_TRUE(physics.raycast({-12, 30, -12}, {0, -1, 0}, 50, hit));
  EXPECT_EQ(hit.gameObject.get(), world.find("Boulder"));
  // The plain would be hit at 2.0, so a point above 2.5 lies on the boulder itself.
  EXPECT_GT(hit.point.y, 2.5f);
  // Runs level, half a metre above the plain, from x = -20 to 0, crossing the boulder centred at x
  // = -12.
  ASSERT_TRUE(physics.raycast({-20, 2.5f, -12}, {1, 0, 0}, 20, hit));
  EXPECT_EQ(hit.gameObject.get(), world.find("Boulder"));
}

TEST(PhysicsContent, KinematicBodiesSkipTheGroundAndPushDynamicOnes) {
  test::PhysicsScene s;
  s.hills();
  // Terrain height is taken at the crate's spot, x = 3, and the wolf's height is derived from it
  // too.
  const float level = s.heightmap->height(3, 0) + 0.5f;
  GameObject& wolf = s.body("Wolf", {0, level - 0.5f, 0}, true);  // sunk into the hills
  wolf.addComponent<CapsuleCollider>();
  auto& wolfLog = wolf.addComponent<test::ContactLog>();
  GameObject& crate = s.body("Crate", {3, level, 0});
  crate.addComponent<BoxCollider>();
  crate.setTag("Crate");
  auto& crateBody = test::PhysicsScene::rigidbody(crate);
  crateBody.freezePositionZ = true;  // stays in the wolf's path instead of sliding off the slope
  // Without rotation the crate slides instead of tipping; x and y stay free so that it can be
  // pushed and follow the slope.
  crateBody.freezeRotationX = crateBody.freezeRotationY = crateBody.freezeRotationZ = true;
  s.steps(50);
  EXPECT_EQ(wolfLog.count("CollisionEnter Ground"), 0) << "kinematic bodies do not meet the terrain";
  // Fifty moves of 0.1 m with a step after each let the wolf meet the crate on the way; a single 5
  // m jump would land beyond x = 3.
  for (int i = 0; i < 50; ++i) {  // navigation walks the wolf through the crate
    wolf.transform().localPosition.x += 0.1f;
    s.steps(1);
  }
  // Contact that lasts through the push counts as one enter.
  EXPECT_EQ(wolfLog.count("CollisionEnter Crate"), 1);
  EXPECT_GT(crate.transform().position().x, 5.2f) << "pushed aside";
  // The tolerance covers rounding from adding 0.1f fifty times; any push back from the crate would
  // exceed it.
  EXPECT_NEAR(wolf.transform().position().x, 5.0f, 1e-4f) << "the wolf goes where it is put";
}

}  // namespace
