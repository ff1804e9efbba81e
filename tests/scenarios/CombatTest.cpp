// The creature's claws, fire, feeding and death on the real game scene, through the HUD's
// buttons; animals are placed in front of it and stand still.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "animals/EnemyAI.h"
#include "animals/Tamsu_Bullet.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/Keys.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Billboard.h"
#include "platform/render/ParticleSystem.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

constexpr const char* kAttackButtons = "HUD/AbilityButtons/AttackButtons/";

// A game with its creature standing on the ground, its controls on.
struct Combat : ::testing::Test {
  explicit Combat(int mode = 1, int level = 1, int creatureIndex = 0) : game(mode, level, creatureIndex) {}
  void SetUp() override {
    ASSERT_TRUE(game.loaded);
    game.run(2.2);
    ASSERT_TRUE(BlendTreeController::Instance);
    creature = BlendTreeController::Instance.get();
    health = creature->gameObject().getComponent<Tamsu_Health>();
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(creature->IsGrounded);
  }
  bool press(const std::string& button) {
    return game.object(kAttackButtons + button).getComponent<platform::Button>()->press();
  }
  // An animal of this prefab, standing `metres` in front of the creature, facing it.
  platform::GameObject& animalInFront(const std::string& prefab, float metres) {
    platform::GameObject& animal = game.world->instantiate(*game.world->scenes().prefab("animals/" + prefab));
    const platform::Transform& t = creature->transform();
    glm::vec3 at = t.position() + t.forward() * metres;
    at.y = platform::Terrain::find(*game.world)->heightmap->height(at.x, at.z);
    animal.transform().setPosition(at);
    animal.transform().lookAt(glm::vec3(t.position().x, at.y, t.position().z));
    if (auto* behaviour = animal.getComponent<EnemyAI>()) behaviour->setEnabled(false);  // it stands still
    game.run(0.2);  // its bar fills, its body joins the physics world
    return animal;
  }
  static Tamsu_Health& healthOf(platform::GameObject& animal) { return *animal.getComponent<Tamsu_Health>(); }
  // The animal's body capsule is switched on.
  static bool bodyCollides(const platform::GameObject& animal) {
    const auto* capsule = animal.getComponent<platform::CapsuleCollider>();
    return capsule != nullptr && capsule->enabled();
  }
  GameUIManager& ui() const { return *GameUIManager::Instance; }
  platform::Animator& animator() const { return *creature->animator; }

  test::GameSceneWorld game;
  BlendTreeController* creature = nullptr;
  Tamsu_Health* health = nullptr;
};

// Presses one second apart (the claw button's cooldown) cycle claw, right, left, claw.
TEST_F(Combat, ClawPressesCycleThroughTheThreeStepCombo) {
  for (const char* expected : {"ClawAttack", "RightAttack", "LeftAttack", "ClawAttack"}) {
    SCOPED_TRACE(expected);
    ASSERT_TRUE(press("ClawButton"));
    game.run(0.3);
    EXPECT_TRUE(animator().isInState(expected));
    game.run(0.75);
  }
  // Without the cooldown, a second press within a second plays the same attack again.
  game.run(1);
  creature->Attack();
  game.run(0.5);
  EXPECT_TRUE(animator().isInState("RightAttack"));
  creature->Attack();
  game.run(0.2);
  EXPECT_TRUE(animator().isInState("RightAttack"));
  game.run(1);
  EXPECT_TRUE(creature->ClawAttacked && creature->RightAttacked && !creature->LeftAttacked);
}

// On foot the keys J and F press the claw and fire buttons.
TEST_F(Combat, TheClawAndFireKeysWorkOnFoot) {
  auto tapKey = [&](platform::Key key) {
    game.input->scripted().keyDown(key);
    game.run(1.0 / 60);
    game.input->scripted().keyUp(key);
    game.run(0.2);
  };
  tapKey(platform::Key::J);
  EXPECT_TRUE(animator().isInState("ClawAttack"));
  game.run(1);
  tapKey(platform::Key::F);
  EXPECT_TRUE(creature->FireParticle->activeSelf());
  EXPECT_TRUE(animator().isInState("FireAttack"));
}

// The claw volume is live from 0.6 s to 0.9 s after the press and deals the creature's damage.
TEST_F(Combat, AClawStrikeTakesTheCreaturesDamageFromTheAnimalInFront) {
  platform::GameObject& deer = animalInFront("deer", 2.3f);
  Tamsu_Health& prey = healthOf(deer);
  ASSERT_EQ(prey.HitPoints, prey.MaxHitPoints);
  platform::GameObject& claw = *creature->EnemyDamageBox;
  ASSERT_TRUE(press("ClawButton"));
  game.run(0.55);
  EXPECT_FALSE(claw.activeSelf());
  EXPECT_EQ(prey.HitPoints, prey.MaxHitPoints);
  game.run(0.2);
  EXPECT_TRUE(claw.activeSelf());
  game.run(0.3);
  EXPECT_FALSE(claw.activeSelf());
  EXPECT_FLOAT_EQ(prey.HitPoints, prey.MaxHitPoints - static_cast<float>(creature->LionDamage));
  const auto* bar = deer.findChild("HealthBar")->getComponent<platform::Billboard>();
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->fill, prey.HitPoints / prey.MaxHitPoints, 1e-5);
}

// Flames leave the jaw from 0.5 s to 1.5 s; the fire volume, live from 1 s to 1.5 s, burns the
// animal in front once; the effect is put away at 2.5 s.
TEST_F(Combat, AFireBreathLeavesTheJawAndBurnsTheAnimalInFront) {
  platform::GameObject& boar = animalInFront("boar", 4.0f);
  Tamsu_Health& prey = healthOf(boar);
  platform::GameObject& breath = *creature->FireParticle;
  auto* flames = breath.getComponent<platform::ParticleSystem>();
  platform::ParticleSystem& smoke = *creature->gameObject().findChild("FireSmoke")->getComponent<platform::ParticleSystem>();
  ASSERT_TRUE(press("FireButton"));
  EXPECT_TRUE(animator().getBool("FireAttack") || animator().isInState("FireAttack"));
  game.run(0.4);
  EXPECT_TRUE(breath.activeSelf());
  EXPECT_TRUE(flames->particles().empty());
  game.run(0.5);
  ASSERT_FALSE(flames->particles().empty());
  const glm::vec3 jaw = creature->LionJaw->transform().position();
  EXPECT_LT(glm::distance(breath.transform().position(), jaw), 0.2f);
  // The flames go the way the creature faces.
  glm::vec3 mean(0.0f);
  for (const auto& p : flames->particles()) mean += p.position;
  mean /= static_cast<float>(flames->particles().size());
  EXPECT_GT(glm::dot(mean - jaw, creature->transform().forward()), 0.5f);
  EXPECT_EQ(prey.HitPoints, prey.MaxHitPoints);
  // Where they land, smoke rises.
  EXPECT_TRUE(smoke.isPlaying());
  game.run(0.7);
  EXPECT_FLOAT_EQ(prey.HitPoints, prey.MaxHitPoints - static_cast<float>(creature->LionDamage));
  game.run(1.1);
  EXPECT_FALSE(breath.activeSelf());
  EXPECT_FALSE(creature->EnemyFireDamageBox->activeSelf());
  EXPECT_FLOAT_EQ(prey.HitPoints, prey.MaxHitPoints - static_cast<float>(creature->LionDamage));
}

// Every creature's claws and fire reach an animal standing in front of it.
struct EveryCreature : Combat, ::testing::WithParamInterface<int> {
  EveryCreature() : Combat(1, 0, GetParam()) {}
};

TEST_P(EveryCreature, ClawsAndFireReachTheAnimalInFront) {
  platform::GameObject& bear = animalInFront("bear", 2.6f);
  Tamsu_Health& prey = healthOf(bear);
  const auto hit = static_cast<float>(creature->LionDamage);
  ASSERT_GT(hit, 0);
  ASSERT_TRUE(press("ClawButton"));
  game.run(1.0);
  EXPECT_FLOAT_EQ(prey.HitPoints, prey.MaxHitPoints - hit);
  ASSERT_TRUE(press("FireButton"));
  game.run(1.6);
  EXPECT_FLOAT_EQ(prey.HitPoints, prey.MaxHitPoints - 2 * hit);
}

INSTANTIATE_TEST_SUITE_P(Creatures, EveryCreature, ::testing::Values(0, 1, 2, 3));

// Walking into an animal: "Enemyhit" and the animal remembered as the one bumped into.
TEST_F(Combat, BumpingIntoAnAnimalRemembersIt) {
  platform::GameObject& wolf = animalInFront("wolf", 5.0f);
  BlendTreeController::ColliedEnenmy = nullptr;
  platform::log::ScopedCapture captured;
  game.input->scripted().holdAxis("Vertical", 0.5f);
  game.runUntil([&] { return BlendTreeController::ColliedEnenmy.get() != nullptr; }, 3);
  EXPECT_EQ(BlendTreeController::ColliedEnenmy.get(), &wolf);
  EXPECT_EQ(captured->count("Enemyhit"), 1u);
}

// A rabbit bumped into on the ground is caught in the mouth: the showcase camera for 4 s with
// the controls hidden, the rabbit gone with it, then 50 hit points and their label for 3 s.
TEST_F(Combat, ARabbitCaughtOnTheGroundIsEatenAfterTheCameraShot) {
  platform::GameObject& rabbit = animalInFront("rabbit", 3.0f);
  const platform::Ref<platform::GameObject> prey(rabbit);
  health->ApplyDamage(40, nullptr);
  platform::GameObject& shot = *ui().AnimatedCameras.at(0);
  ASSERT_FALSE(shot.activeSelf());
  platform::log::ScopedCapture captured;
  game.input->scripted().holdAxis("Vertical", 0.4f);
  ASSERT_LT(game.runUntil([&] { return rabbit.parent() == creature->LionJaw.get(); }, 3), 3);
  game.input->scripted().releaseAxes();
  EXPECT_FALSE(bodyCollides(rabbit));
  EXPECT_TRUE(shot.activeSelf());
  EXPECT_FALSE(ui().AbilityButtons->activeSelf());
  EXPECT_FALSE(ui().JoyStick->activeSelf());
  game.run(3.9);
  EXPECT_TRUE(prey);
  EXPECT_FLOAT_EQ(health->HitPoints, 60);
  game.run(0.2);
  EXPECT_FALSE(prey);
  EXPECT_FALSE(shot.activeSelf());
  EXPECT_TRUE(ui().AbilityButtons->activeSelf());
  EXPECT_FLOAT_EQ(health->HitPoints, 110);
  EXPECT_EQ(ui().HealthIncreaseText->text, "Health+ 50");
  EXPECT_EQ(captured->count("Maza A gaya"), 1u);
  game.run(3);
  EXPECT_FALSE(ui().HealthTextContainer->activeSelf());
  EXPECT_FLOAT_EQ(game.object("HUD/HealthBack/HealthBar").getComponent<platform::Image>()->fillAmount, 1.1f);
}

// Two hits of 60 % of full health: the second fires the damage event and then the death event,
// once; the carcass's food volume appears and the bar goes; a third hit changes nothing.
TEST_F(Combat, TwoHitsThatCrossZeroFireOneDeath) {
  platform::GameObject& boar = animalInFront("boar", 6.0f);
  Tamsu_Health& h = healthOf(boar);
  const float hit = 0.6f * h.MaxHitPoints;
  int damaged = 0;
  int deaths = 0;
  float seenAtDeath = 0;
  h.OnDamageTaken.AddListener([&](Tamsu_Health&) { ++damaged; });
  h.OnDeath.AddListener([&](Tamsu_Health& dead) {
    ++deaths;
    seenAtDeath = dead.HitPoints;
  });
  h.ApplyDamage(hit, nullptr);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(boar.findChild("Food")->activeSelf());
  h.ApplyDamage(hit, nullptr);
  EXPECT_EQ(damaged, 2);
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(seenAtDeath, -0.2f * h.MaxHitPoints);
  EXPECT_TRUE(h.isdead);
  EXPECT_TRUE(boar.findChild("Food")->activeSelf());
  EXPECT_FALSE(boar.findChild("HealthBar")->activeSelf());
  h.ApplyDamage(hit, nullptr);
  EXPECT_EQ(damaged, 2);
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(h.HitPoints, -0.2f * h.MaxHitPoints);
  game.run(0.5);
  EXPECT_TRUE(boar.getComponent<platform::Animator>()->isInState("Death"));
}

// A kill leaves food; eating it below full health heals 50 with the label, swallows the kill
// and refreshes the bar.
TEST_F(Combat, EatingAKillBelowFullHealthHealsWithTheLabel) {
  platform::GameObject& goat = animalInFront("goat", 2.3f);
  const platform::Ref<platform::GameObject> kill(goat);
  healthOf(goat).ApplyDamage(healthOf(goat).MaxHitPoints - 5, nullptr);  // one claw from death
  health->ApplyDamage(40, nullptr);
  platform::Image& bar = *game.object("HUD/HealthBack/HealthBar").getComponent<platform::Image>();
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.6f);
  ASSERT_TRUE(press("ClawButton"));
  game.run(1.0);
  ASSERT_TRUE(healthOf(goat).isdead);
  platform::GameObject& eat = game.object("HUD/AbilityButtons/EatButton");
  game.run(0.1);
  ASSERT_TRUE(eat.activeSelf());
  ASSERT_TRUE(eat.getComponent<platform::Button>()->press());
  EXPECT_FALSE(eat.activeSelf());
  // An animal with its behaviour is named while it is eaten; a food volume without one is not.
  const auto* behaviour = goat.getComponent<EnemyAI>();
  EXPECT_EQ(ui().EatingTxtContainer->activeSelf(), behaviour != nullptr);
  if (behaviour != nullptr) {
    EXPECT_EQ(ui().EatingAnimName->text, behaviour->EnemyNameString);
  }
  EXPECT_FALSE(goat.findChild("Food")->activeSelf());
  EXPECT_EQ(goat.parent(), creature->LionJaw.get());
  EXPECT_FALSE(bodyCollides(goat));
  const glm::vec3 standing = creature->transform().position();
  game.run(0.3);
  EXPECT_LT(glm::distance(creature->transform().position(), standing), 0.05f);
  EXPECT_TRUE(animator().isInState("Eat"));
  EXPECT_FLOAT_EQ(health->HitPoints, 60);
  game.run(0.3);
  EXPECT_FLOAT_EQ(health->HitPoints, 110);  // no cap at MaxHitPoints
  EXPECT_FALSE(ui().EatingTxtContainer->activeSelf());
  EXPECT_TRUE(ui().HealthTextContainer->activeSelf());
  EXPECT_EQ(ui().HealthIncreaseText->text, "Health+ 50");
  game.run(0.4);
  EXPECT_FALSE(kill);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.6f);
  game.run(1.5);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.1f);
  EXPECT_FALSE(ui().HealthTextContainer->activeSelf());
}

// At full health eating adds nothing and shows no label, but still refreshes the bar.
TEST_F(Combat, EatingAtFullHealthAddsNothingButRefreshesTheBar) {
  platform::GameObject& goat = animalInFront("goat", 2.3f);
  healthOf(goat).ApplyDamage(healthOf(goat).MaxHitPoints, nullptr);
  game.run(0.1);
  platform::Image& bar = *game.object("HUD/HealthBack/HealthBar").getComponent<platform::Image>();
  bar.fillAmount = 0.25f;
  ASSERT_TRUE(game.object("HUD/AbilityButtons/EatButton").getComponent<platform::Button>()->press());
  game.run(0.7);
  EXPECT_FLOAT_EQ(health->HitPoints, health->MaxHitPoints);
  EXPECT_FALSE(ui().HealthTextContainer->activeSelf());
  game.run(1.7);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f);
}

// Walking into the lake offers the drink button, also out where it is deep; drinking plays its
// animation and changes nothing else; leaving the water takes the button away.
TEST_F(Combat, DrinkingInTheLake) {
  platform::GameObject& drink = game.object("HUD/AbilityButtons/DrinkButton");
  EXPECT_FALSE(drink.activeSelf());
  const glm::vec3 lake = game.object("Water/Lake").transform().position();
  const auto& ground = *platform::Terrain::find(*game.world)->heightmap;
  // On the shore west of the lake, facing it.
  const glm::vec3 shore(lake.x - 46, 0, lake.z);
  creature->transform().setPosition({shore.x, ground.height(shore.x, shore.z) + 0.3f, shore.z});
  creature->transform().lookAt(creature->transform().position() + glm::vec3(1, 0, 0));
  game.run(0.5);
  EXPECT_FALSE(drink.activeSelf());
  game.input->scripted().holdAxis("Vertical", 0.5f);
  ASSERT_LT(game.runUntil([&] { return drink.activeSelf(); }, 10), 10);
  game.input->scripted().releaseAxes();
  game.run(0.5);
  const float hitPoints = health->HitPoints;
  const float stamina = creature->Stamina;
  ASSERT_TRUE(drink.getComponent<platform::Button>()->press());
  game.run(0.4);
  EXPECT_TRUE(animator().isInState("Drink"));
  EXPECT_EQ(health->HitPoints, hitPoints);
  EXPECT_NEAR(creature->Stamina, stamina, 1e-3);
  // Out on the deepest bed the button stays.
  creature->transform().setPosition({lake.x, ground.height(lake.x, lake.z) + 0.2f, lake.z});
  game.run(0.5);
  EXPECT_TRUE(drink.activeSelf());
  creature->transform().setPosition({0, ground.height(0, 0) + 0.2f, 0});
  game.run(0.3);
  EXPECT_FALSE(drink.activeSelf());
}

// An animal's bite: a trigger tagged "Enemy" whose hit volume reads the latest animal attack.
platform::GameObject& biteAround(test::GameSceneWorld& game, const BlendTreeController& creature, int damage) {
  EnemyAI::CurrentPlayerDamage = damage;
  platform::GameObject& bite = game.world->createObject("Bite");
  bite.setTag("Enemy");
  bite.transform().setPosition(creature.transform().position() + glm::vec3(0, 1, 0));
  auto& box = bite.addComponent<platform::BoxCollider>();
  box.isTrigger = true;
  box.size = glm::vec3(1.5f);
  bite.addComponent<Tamsu_Bullet>();
  bite.setActive(false);
  return bite;
}

void strike(test::GameSceneWorld& game, platform::GameObject& bite) {
  bite.setActive(true);
  game.run(0.1);
  bite.setActive(false);
  game.run(0.1);
}

struct DeathCase {
  int mode;
  int level;
  bool failurePanel;  // else the free-mode result
};

struct CreatureDeath : Combat, ::testing::WithParamInterface<DeathCase> {
  CreatureDeath() : Combat(GetParam().mode, GetParam().level) {}
};

// Killed by an animal: the blood overlay and the bar follow each bite; at zero the controls go,
// the creature falls, and 2 s later the level ends: the failure panel in the career (also on
// the tutorial level), the free-mode result in free mode, never both. Eating then does nothing.
TEST_P(CreatureDeath, KilledByAnAnimalTheLevelEndsInItsModesPanel) {
  platform::GameObject& bite = biteAround(game, *creature, 60);
  platform::Image& bar = *game.object("HUD/HealthBack/HealthBar").getComponent<platform::Image>();
  bite.setActive(true);
  game.run(0.1);
  EXPECT_FLOAT_EQ(health->HitPoints, 40);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.4f);
  EXPECT_TRUE(ui().BloodyImg->activeSelf());
  bite.setActive(false);
  game.run(0.5);
  EXPECT_FALSE(ui().BloodyImg->activeSelf());
  EXPECT_FALSE(creature->_isDead);

  strike(game, bite);
  EXPECT_TRUE(health->isdead);
  EXPECT_TRUE(creature->_isDead);
  EXPECT_FALSE(ui().JoyStick->activeSelf());
  EXPECT_FALSE(ui().AbilityButtons->activeSelf());
  EXPECT_TRUE(animator().getBool("Death"));
  EXPECT_TRUE(creature->gameObject().findChild("DeathDust")->activeSelf());
  game.run(1.5);
  EXPECT_FALSE(ui().LevelFailedPanel->activeSelf());
  EXPECT_FALSE(ui().FreeModeCompletePanel->activeSelf());
  // From 2 s after the death the mode's end sequence runs to its panel; the other never shows.
  platform::GameObject& expected = GetParam().failurePanel ? *ui().LevelFailedPanel : *ui().FreeModeCompletePanel;
  platform::GameObject& other = GetParam().failurePanel ? *ui().FreeModeCompletePanel : *ui().LevelFailedPanel;
  EXPECT_LT(game.runUntil([&] { return expected.activeSelf() || other.activeSelf(); }, 10), 10);
  game.run(2);
  EXPECT_TRUE(expected.activeSelf());
  EXPECT_FALSE(other.activeSelf());

  // Eating after death: nothing, even with food at hand.
  platform::GameObject& goat = animalInFront("goat", 2.3f);
  healthOf(goat).ApplyDamage(healthOf(goat).MaxHitPoints, nullptr);
  game.run(0.2);
  const float hitPoints = health->HitPoints;
  creature->Eat();
  game.run(1);
  EXPECT_TRUE(goat.findChild("Food")->activeSelf());
  EXPECT_NE(goat.parent(), creature->LionJaw.get());
  EXPECT_EQ(health->HitPoints, hitPoints);
  EXPECT_FALSE(animator().isInState("Eat"));
}

INSTANTIATE_TEST_SUITE_P(Modes, CreatureDeath,
                         ::testing::Values(DeathCase{0, 2, true}, DeathCase{0, 1, true}, DeathCase{1, 1, false}),
                         [](const auto& each) {
                           return std::string(each.param.mode == 1 ? "FreeMode" : "CareerLevel") +
                                  std::to_string(each.param.level);
                         });

}  // namespace
