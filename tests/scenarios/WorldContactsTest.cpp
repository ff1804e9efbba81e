// The creature's contacts with the world on the real game scene (free mode): food and water
// offering their buttons, small prey caught only on the ground, coins and doors.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "animals/EnemyAI.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "creature/Doors.h"
#include "creature/TriggerCheck.h"
#include "level/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "scenarios/FreeModeCreature.h"
#include "ui/GameUIManager.h"

namespace {

struct WorldContacts : test::FreeModeCreature {
  glm::vec3 ahead(float metres) const {
    const platform::Transform& t = creature->transform();
    return ground(t.position() + t.forward() * metres);
  }
  // An animal of this prefab `metres` ahead, standing still.
  platform::GameObject& animal(const std::string& prefab, float metres) {
    platform::GameObject& a = game.world->instantiate(*game.world->scenes().prefab("animals/" + prefab));
    a.transform().setPosition(ahead(metres));
    if (auto* behaviour = a.getComponent<EnemyAI>()) behaviour->setEnabled(false);
    game.run(0.2);
    return a;
  }
  // A trigger volume with this tag, centred on `at`.
  platform::GameObject& volume(const std::string& tag, glm::vec3 at, glm::vec3 size) {
    platform::GameObject& v = game.world->createObject(tag + "Volume");
    v.setTag(tag);
    v.transform().setPosition(at);
    auto& box = v.addComponent<platform::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return v;
  }
  bool press(const std::string& path) {
    platform::GameObject& o = game.object(path);
    return o.activeInHierarchy() && o.getComponent<platform::Button>()->press();
  }
  // Walks forward slowly until `done` holds.
  template <class F>
  double walkUntil(F done, double limit) {
    game.input->scripted().holdAxis("Vertical", 0.4f);
    const double t = game.runUntil(done, limit);
    game.input->scripted().releaseAxes();
    return t;
  }
  GameUIManager& ui() const { return *GameUIManager::Instance; }
};

// A second food touched before eating replaces the first; eating takes the second.
TEST_F(WorldContacts, ASecondFoodReplacesTheFirst) {
  platform::GameObject& first = animal("goat", 2.5f);
  platform::GameObject& second = animal("boar", 5.0f);
  first.getComponent<Tamsu_Health>()->ApplyDamage(1000, nullptr);
  second.getComponent<Tamsu_Health>()->ApplyDamage(1000, nullptr);
  ASSERT_LT(walkUntil([&] { return TriggerCheck::DeadAnimal.get() == &first; }, 3), 3);
  EXPECT_EQ(TriggerCheck::FoodCollider.get(), first.findChild("Food"));
  EXPECT_TRUE(game.object("HUD/AbilityButtons/EatButton").activeSelf());
  // Stepped over to the second.
  creature->transform().setPosition(second.transform().position() + glm::vec3(0, 0.3f, 0));
  ASSERT_LT(game.runUntil([&] { return TriggerCheck::DeadAnimal.get() == &second; }, 1), 1);
  EXPECT_EQ(TriggerCheck::FoodCollider.get(), second.findChild("Food"));
  game.run(0.5);
  ASSERT_TRUE(press("HUD/AbilityButtons/EatButton"));
  game.run(0.2);
  EXPECT_EQ(second.parent(), creature->LionJaw.get());
  EXPECT_NE(first.parent(), creature->LionJaw.get());
}

// Two overlapping waters: leaving one hides the drink button though the creature still stands
// in the other; entering again shows it.
TEST_F(WorldContacts, LeavingOneOfTwoWatersHidesTheDrinkButton) {
  platform::GameObject& drink = game.object("HUD/AbilityButtons/DrinkButton");
  const glm::vec3 at = creature->transform().position();
  platform::GameObject& a = volume("Water", at, {8, 8, 8});
  volume("Water", at, {8, 8, 8});
  game.run(0.2);
  EXPECT_TRUE(drink.activeSelf());
  a.transform().setPosition(at + glm::vec3(0, 50, 0));
  game.run(0.2);
  EXPECT_FALSE(drink.activeSelf());
  a.transform().setPosition(at);
  game.run(0.2);
  EXPECT_TRUE(drink.activeSelf());
}

// The lake is drinkable water the creature can walk into.
TEST_F(WorldContacts, TheLakeOffersADrink) {
  platform::GameObject& lake = game.object("Water/Lake");
  EXPECT_EQ(lake.tag(), "Water");
  const glm::vec3 shore = ground(lake.transform().position() + glm::vec3(-38, 0, 0));
  creature->transform().setPosition(shore + glm::vec3(0, 0.5f, 0));
  game.run(0.5);
  EXPECT_TRUE(game.object("HUD/AbilityButtons/DrinkButton").activeSelf());
}

// A rabbit bumped into in the air is not caught; bumped into again on the ground it is.
TEST_F(WorldContacts, ARabbitIsCaughtOnlyOnTheGround) {
  platform::GameObject& rabbit = animal("rabbit", 6.0f);
  ASSERT_TRUE(press("HUD/AbilityButtons/FlyButton"));
  game.run(2.5);
  ASSERT_FALSE(creature->IsGrounded);
  rabbit.transform().setPosition(creature->transform().position() + creature->transform().forward() * 0.8f);
  game.run(0.5);
  EXPECT_EQ(rabbit.parent(), nullptr) << "caught in flight";
  EXPECT_TRUE(test::component<platform::CapsuleCollider>(rabbit).enabled());
  ASSERT_TRUE(game.runUntil([&] { return press("HUD/AbilityButtons/FlyButton"); }, 3) < 3);
  ASSERT_LT(game.runUntil([&] { return creature->IsGrounded; }, 15), 15);
  game.run(1);
  rabbit.transform().setPosition(ahead(3.0f));
  ASSERT_LT(walkUntil([&] { return rabbit.parent() == creature->LionJaw.get(); }, 4), 4);
}

// After the level is complete a catch still eats (the animation and sounds) but shows no camera
// shot and gives no health.
TEST_F(WorldContacts, ACatchAfterCompletionGivesNoHealth) {
  Tamsu_Health& health = test::component<Tamsu_Health>(creature->gameObject());
  health.ApplyDamage(40, nullptr);
  const float before = health.HitPoints;
  GameManager::instance->IsCompleted = true;
  platform::GameObject& chicken = animal("chicken", 3.0f);
  const platform::Ref<platform::GameObject> prey(chicken);
  ASSERT_LT(walkUntil([&] { return chicken.parent() == creature->LionJaw.get(); }, 4), 4);
  EXPECT_FALSE(ui().AnimatedCameras.at(0)->activeSelf());
  game.run(5);
  EXPECT_FALSE(prey);
  EXPECT_FLOAT_EQ(health.HitPoints, before);
  EXPECT_FALSE(ui().AnimatedCameras.at(0)->activeSelf());
}

// A coin: every "Player" object touching it in its last half second counts once (the creature's
// two colliders one pickup), 25 coins each; it goes 0.5 s after the first. Other tags are ignored.
TEST_F(WorldContacts, ACoinCountsEachPlayerTouchUntilItGoes) {
  platform::GameObject& coin = game.object("FreeMode/Coin0");
  const platform::Ref<platform::GameObject> alive(coin);
  const int before = ui().PickedCoins;
  // Something else passing through picks nothing up.
  platform::GameObject& other = volume("Enemy", coin.transform().position() + glm::vec3(0, 30, 0), {1, 1, 1});
  game.run(0.1);
  other.transform().setPosition(coin.transform().position());
  game.run(0.2);
  EXPECT_EQ(ui().PickedCoins, before);
  // The creature and a second "Player" body within 0.3 s of each other.
  creature->transform().setPosition(coin.transform().position() + glm::vec3(0, 0.3f, 0));
  game.run(0.1);
  const int once = ui().PickedCoins;
  EXPECT_EQ(once, before + 25) << "one creature, one pickup";
  EXPECT_TRUE(ui().Cointextcontainer->activeSelf());
  platform::GameObject& second = volume("Player", coin.transform().position() + glm::vec3(0, 30, 0), {1, 1, 1});
  second.getComponent<platform::BoxCollider>()->isTrigger = false;
  second.addComponent<platform::Rigidbody>().isKinematic = true;
  game.run(0.05);
  second.transform().setPosition(coin.transform().position());
  game.run(0.2);
  EXPECT_EQ(ui().PickedCoins, once + 25);
  EXPECT_TRUE(alive);
  game.run(0.25);
  EXPECT_FALSE(alive);
}

// Walking into the cage breaks it open: what it held shows, the cage is pushed off and gone 5 s
// later.
TEST_F(WorldContacts, WalkingIntoTheCageBreaksItOpen) {
  platform::GameObject& cage = game.object("Props/Cage");
  const platform::Ref<platform::GameObject> alive(cage);
  platform::GameObject& freed = *cage.findChild("Freed");
  ASSERT_FALSE(freed.activeSelf());
  const glm::vec3 at = cage.transform().position();
  creature->transform().setPosition(ground(at + glm::vec3(0, 0, 4)) + glm::vec3(0, 0.2f, 0));
  creature->transform().lookAt(glm::vec3(at.x, creature->transform().position().y, at.z));
  game.run(0.3);
  ASSERT_LT(walkUntil([&] { return freed.activeSelf(); }, 4), 4);
  game.run(4.7);
  EXPECT_TRUE(alive);
  game.run(0.5);
  EXPECT_FALSE(alive);
}

// A door opens on the creature's first walk into it and never reacts again.
TEST_F(WorldContacts, ADoorOpensOnce) {
  platform::GameObject& door = game.world->instantiate(*game.world->scenes().prefab("props/door"));
  door.transform().setPosition(ahead(30.0f));
  game.run(0.1);
  auto* animator = door.getComponent<platform::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(door.getComponent<Doors>(), nullptr);
  EXPECT_TRUE(animator->isInState("Closed"));
  creature->transform().setPosition(door.transform().position() + glm::vec3(0, 0.5f, 0));
  game.run(0.3);
  EXPECT_TRUE(animator->isInState("Door_open"));
  EXPECT_FALSE(test::component<Doors>(door).enabled());
  // Out, the door closed again by hand, and in once more: it stays shut.
  creature->transform().setPosition(door.transform().position() + glm::vec3(0, 0.5f, 12));
  animator->play("Closed");
  game.run(0.3);
  creature->transform().setPosition(door.transform().position() + glm::vec3(0, 0.5f, 0));
  game.run(0.3);
  EXPECT_TRUE(animator->isInState("Closed"));
}

}  // namespace
