// Trigger and collision contacts: who hears of them, once, with which tag, and how they end.

#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

using namespace platform;
using test::ContactLog;
using test::PhysicsScene;

namespace {

TEST(Contacts, TriggerEnterAndExitFollowTheMoves) {
  // A kinematic "Player" capsule (radius 0.5, 2 m tall) is carried past a 4 m "Water" volume at
  // the origin and a 2 m "Food" volume at x = 10; each row is one move and the counts after it.
  PhysicsScene s;
  GameObject& water = s.box("Lake", {0, 0, 0}, {4, 4, 4}, true);
  water.setTag("Water");
  auto& waterLog = water.addComponent<ContactLog>();
  GameObject& food = s.box("Meat", {10, 0, 0}, {2, 2, 2}, true);
  food.setTag("Food");
  GameObject& player = s.body("Lion", {-20, 0, 0}, true);
  player.setTag("Player");
  player.addComponent<CapsuleCollider>();
  auto& playerLog = player.addComponent<ContactLog>();

  struct Move {
    float x;
    int playerEnters, playerExits, waterEnters, waterExits;
  };
  const Move moves[] = {
      {-20, 0, 0, 0, 0},  // far away
      {-2.6f, 0, 0, 0, 0},  // 0.1 m short of the water
      {-2.3f, 1, 0, 1, 0},  // touching its edge
      {0, 1, 0, 1, 0},      // inside: no second enter
      {2.3f, 1, 0, 1, 0},   // still touching the far edge
      {3, 1, 1, 1, 1},      // out
      {10, 2, 1, 1, 1},     // straight into the food
      {0, 3, 2, 2, 1},      // back into the water in one jump: food exit, water enter
      {40, 3, 3, 2, 2},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE("x = " + std::to_string(m.x));
    player.transform().localPosition.x = m.x;
    s.steps(1);
    EXPECT_EQ(playerLog.count("TriggerEnter Water") + playerLog.count("TriggerEnter Food"), m.playerEnters);
    EXPECT_EQ(playerLog.count("TriggerExit Water") + playerLog.count("TriggerExit Food"), m.playerExits);
    EXPECT_EQ(waterLog.count("TriggerEnter Player"), m.waterEnters);
    EXPECT_EQ(waterLog.count("TriggerExit Player"), m.waterExits);
  }
  EXPECT_EQ(playerLog.count("TriggerEnter Food"), 1);
  ASSERT_FALSE(playerLog.contacts.empty());
  EXPECT_EQ(playerLog.contacts.front().gameObject.get(), &water);
  EXPECT_EQ(playerLog.contacts.front().collider.get(), water.getComponent<BoxCollider>());
}

TEST(Contacts, AVolumeThatKinematicBodiesPassSeesOnlyDynamicOnes) {
  // A ground volume the creature's flight reacts to; animals moved by navigation (kinematic) walk
  // through it unseen, and so cost nothing there.
  PhysicsScene s;
  GameObject& ground = s.box("Ground", {0, 0, 0}, {8, 2, 8}, true);
  auto* groundBox = ground.getComponent<BoxCollider>();
  ASSERT_NE(groundBox, nullptr);
  groundBox->meetsKinematic = false;
  groundBox->rebuild();
  auto& groundLog = ground.addComponent<ContactLog>();
  GameObject& animal = s.body("Goat", {0, 0, 0}, true);
  animal.setTag("Enemy");
  animal.addComponent<CapsuleCollider>();
  auto& animalLog = animal.addComponent<ContactLog>();
  GameObject& creature = s.body("Lion", {2, 0, 0});
  creature.setTag("Player");
  creature.getComponent<Rigidbody>()->useGravity = false;
  creature.addComponent<CapsuleCollider>();
  s.steps(2);
  EXPECT_EQ(groundLog.count("TriggerEnter Enemy"), 0);
  EXPECT_EQ(animalLog.count("TriggerEnter Untagged"), 0);
  EXPECT_EQ(groundLog.count("TriggerEnter Player"), 1);
}

TEST(Contacts, CollisionEnterReachesBothSidesAndTheBodyOfAChildCollider) {
  PhysicsScene s;
  GameObject& cage = s.box("Cage", {0, 0, 0}, {6, 1, 6}, false);
  cage.setTag("cage");
  auto& cageLog = cage.addComponent<ContactLog>();
  GameObject& lion = s.body("Lion", {0, 3, 0});
  auto& rb = *lion.getComponent<Rigidbody>();
  rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
  lion.setTag("Player");
  auto& lionLog = lion.addComponent<ContactLog>();
  GameObject& torso = s.world.createObject("Torso", &lion);
  torso.setTag("PlayerBody");
  torso.addComponent<BoxCollider>().size = {1, 1, 2};
  auto& torsoLog = torso.addComponent<ContactLog>();
  // Two boxes on the body: several manifold points, still one contact per collider pair.
  GameObject& tail = s.world.createObject("Tail", &lion);
  tail.transform().localPosition = {0, -0.35f, 1.5f};  // its bottom level with the torso's
  tail.addComponent<BoxCollider>().size = {0.3f, 0.3f, 1};

  s.steps(150);  // falls, lands, rests
  EXPECT_EQ(lionLog.count("CollisionEnter cage"), 2) << "torso and tail each start a contact";
  EXPECT_EQ(torsoLog.count("CollisionEnter cage"), 1);
  EXPECT_EQ(cageLog.count("CollisionEnter PlayerBody"), 1);
  EXPECT_EQ(cageLog.count("CollisionEnter Untagged"), 1);
  EXPECT_EQ(lionLog.events.size(), 2u) << "no repeats while resting, no exit";

  rb.setVelocity({0, 8, 0});
  s.steps(10);
  EXPECT_EQ(lionLog.count("CollisionExit cage"), 2) << "collision exit when it leaves";
  EXPECT_EQ(cageLog.count("CollisionExit PlayerBody"), 1);
}

TEST(Contacts, SwitchingOffEndsTheContactAndOnEntersAgain) {
  enum class Off { Collider, Object, Parent, Body };
  for (Off how : {Off::Collider, Off::Object, Off::Parent, Off::Body}) {
    SCOPED_TRACE(static_cast<int>(how));
    PhysicsScene s;
    GameObject& ground = s.box("Ground", {0, 0, 0}, {4, 4, 4}, true);
    ground.setTag("Ground");
    auto& groundLog = ground.addComponent<ContactLog>();
    GameObject& rig = s.world.createObject("Rig");
    GameObject& lion = s.body("Lion", {0, 2, 0});
    lion.setParent(&rig, true);
    lion.setTag("Player");
    lion.getComponent<Rigidbody>()->useGravity = false;
    auto& box = lion.addComponent<BoxCollider>();
    auto& lionLog = lion.addComponent<ContactLog>();
    auto switchTo = [&](bool on) {
      switch (how) {
        case Off::Collider: box.setEnabled(on); break;
        case Off::Object: lion.setActive(on); break;
        case Off::Parent: rig.setActive(on); break;
        case Off::Body: lion.getComponent<Rigidbody>()->setEnabled(on); break;
      }
    };
    s.steps(2);
    ASSERT_EQ(groundLog.count("TriggerEnter Player"), 1);
    switchTo(false);
    s.steps(2);
    // A body switched off leaves its collider behind as a static one, which meets no static volume.
    EXPECT_EQ(groundLog.count("TriggerExit Player"), 1);
    switchTo(true);
    s.steps(2);
    EXPECT_EQ(groundLog.count("TriggerEnter Player"), 2);
    if (how == Off::Collider) {
      EXPECT_EQ(lionLog.count("TriggerExit Ground"), 1) << "its own object is still on and hears the exit";
    }
    // Off and on again between two steps: one exit and one new enter.
    switchTo(false);
    switchTo(true);
    s.steps(1);
    EXPECT_EQ(groundLog.count("TriggerExit Player"), 2);
    EXPECT_EQ(groundLog.count("TriggerEnter Player"), 3);
  }
}

TEST(Contacts, DestroyingAnObjectEndsItsContactsWithoutDanglingHandles) {
  PhysicsScene s;
  GameObject& volume = s.box("HitBox", {0, 0, 0}, {3, 3, 3}, true);
  auto& log = volume.addComponent<ContactLog>();
  GameObject& rabbit = s.body("Rabbit", {0, 0, 0}, true);
  rabbit.setTag("Rabbit");
  rabbit.addComponent<SphereCollider>();
  s.steps(1);
  ASSERT_EQ(log.count("TriggerEnter Rabbit"), 1);
  s.world.destroy(rabbit);
  s.steps(2);
  ASSERT_EQ(log.count("TriggerExit Rabbit"), 1) << "the tag is kept for the exit";
  EXPECT_FALSE(log.contacts.back().collider) << "the destroyed collider reads absent";
  EXPECT_FALSE(log.contacts.back().gameObject);
  EXPECT_EQ(s.physics.objectCount(), 1);

  // A behaviour that destroys what it touches, inside the callback.
  struct Eater : Behaviour {
    void onTriggerEnter(const Contact& c) override {
      if (c.gameObject) world().destroy(*c.gameObject);
    }
  };
  volume.addComponent<Eater>();
  for (int i = 0; i < 3; ++i) {
    GameObject& r = s.body("Rabbit", {0.5f * static_cast<float>(i), 0, 0}, true);
    r.setTag("Rabbit");
    r.addComponent<SphereCollider>();
  }
  s.steps(3);
  EXPECT_EQ(log.count("TriggerEnter Rabbit"), 4);
  EXPECT_EQ(log.count("TriggerExit Rabbit"), 4);
  EXPECT_EQ(s.physics.objectCount(), 1);
}

TEST(Contacts, DisabledBehavioursHearNothingAndOneBodysOwnVolumesDoNotMeet) {
  PhysicsScene s;
  GameObject& lion = s.body("Lion", {0, 0, 0}, true);
  lion.addComponent<CapsuleCollider>();
  auto& lionLog = lion.addComponent<ContactLog>();
  GameObject& claw = s.world.createObject("Claw", &lion);
  auto& clawBox = claw.addComponent<BoxCollider>();
  clawBox.isTrigger = true;
  auto& clawLog = claw.addComponent<ContactLog>();
  GameObject& wolf = s.body("Wolf", {0.5f, 0, 0}, true);
  wolf.setTag("Enemy");
  wolf.addComponent<CapsuleCollider>();
  s.steps(2);
  EXPECT_EQ(clawLog.count("TriggerEnter Enemy"), 1);
  EXPECT_EQ(clawLog.events.size(), 1u) << "the claw volume does not meet its own body";
  EXPECT_EQ(lionLog.count("TriggerEnter Enemy"), 1) << "the body's object hears of its child's volume";
  EXPECT_EQ(lionLog.events.size(), 1u) << "kinematic bodies do not collide with each other";

  clawLog.setEnabled(false);
  wolf.transform().localPosition.x = 30;
  s.steps(1);
  EXPECT_EQ(clawLog.events.size(), 1u) << "a switched-off behaviour hears nothing";
  EXPECT_EQ(lionLog.count("TriggerExit Enemy"), 1);
}

}  // namespace
