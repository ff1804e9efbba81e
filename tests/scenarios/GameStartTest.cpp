// Starting the game scene in free mode and in a career level, as the menu would.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/VirtualCamera.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

TEST(GameStart, FreeModeShowsItsPanelAtOnceAndTheControlsTwoSecondsLater) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  EXPECT_TRUE(game.object("HUD/FreeModeObjectivePanel").activeSelf());
  EXPECT_TRUE(game.object("FreeMode").activeSelf());
  EXPECT_FALSE(game.object("HUD/JoyStick").activeSelf());
  EXPECT_FALSE(game.object("HUD/AbilityButtons").activeSelf());
  // Exactly one creature, and no career level.
  EXPECT_TRUE(game.object("Players/Emberback").activeSelf());
  EXPECT_FALSE(game.object("Players/Frostfang").activeSelf());
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(game.object("Levels/Level" + std::to_string(n)).activeSelf()) << n;
  EXPECT_LT(flatDistance(game.object("Players/Emberback").transform().position(),
                         game.object("SpawnPointFreeMode").transform().position()), 0.5f);
  // The cameras follow the creature's "Pelvis" and look at its root.
  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(GameManager::instance->VirtualCam->follow->name(), "Pelvis");
  EXPECT_EQ(GameManager::instance->VirtualFlyCam->follow->name(), "Pelvis");
  EXPECT_EQ(GameManager::instance->VirtualCam->lookAt.get(), &game.object("Players/Emberback"));

  game.run(1.8);
  EXPECT_FALSE(game.object("HUD/JoyStick").activeSelf());
  game.run(0.2);
  EXPECT_TRUE(game.object("HUD/JoyStick").activeSelf());
  EXPECT_TRUE(game.object("HUD/AbilityButtons").activeSelf());
  // The free-mode and tutorial starts hide the task buttons.
  EXPECT_FALSE(game.object("HUD/TaskButtons").activeSelf());
}

// The game scene started with nothing chosen (--scene 2 alone) plays what a fresh install's
// menu starts: the career's first level, with its objective, and the first creature.
TEST(GameStart, NothingChosenStartsTheFirstCareerLevel) {
  test::GameSceneWorld game(game::StartChoice{});
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  EXPECT_EQ(platform::KeyValueStore::of(*game.world).getInt("ModeToPlay", -1), 0);
  EXPECT_TRUE(game.object("Levels/Level1").activeSelf());
  EXPECT_FALSE(GameManager::instance->FreeMode->activeSelf());
  EXPECT_TRUE(game.object("Players/Emberback").activeSelf());
}

TEST(GameStart, CareerLevelPlacesTheCreatureAtItsSpawnPointWithTheObjective) {
  test::GameSceneWorld game(0, 2, 1);
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  ASSERT_TRUE(LevelObjectivesChecker::Instance);
  EXPECT_TRUE(game.object("Levels/Level2").activeSelf());
  EXPECT_FALSE(game.object("Levels/Level3").activeSelf());
  EXPECT_FALSE(GameManager::instance->FreeMode->activeSelf());
  const platform::Transform& spawn = game.object("Levels/Level2/SpawnPoint").transform();
  const platform::Transform& creature = game.object("Players/Frostfang").transform();
  EXPECT_LT(flatDistance(creature.position(), spawn.position()), 0.5f);
  EXPECT_GT(glm::dot(creature.forward(), spawn.forward()), 0.99f);
  EXPECT_TRUE(game.object("HUD/StartObjectivePanel").activeSelf());
  EXPECT_EQ(GameUIManager::Instance->StartObjectiveText->text, LevelObjectivesChecker::Instance->ObjectiveText);
  EXPECT_FALSE(GameUIManager::Instance->StartObjectiveText->text.empty());
  EXPECT_TRUE(game.object("HUD/JoyStick").activeSelf());
  EXPECT_TRUE(game.object("HUD/TaskButtons").activeSelf());
  // The objective panel's OK starts nothing but the countdown; the task button repeats the text.
  ASSERT_TRUE(GameUIManager::Instance->TaskButton1->getComponent<platform::Button>()->press());
  EXPECT_TRUE(game.object("HUD/TaskDetailPanel").activeSelf());
  EXPECT_EQ(GameUIManager::Instance->TaskdetailsText->text, LevelObjectivesChecker::Instance->ObjectiveText);
  game.run(2.1);
  EXPECT_FALSE(game.object("HUD/TaskDetailPanel").activeSelf());
}

TEST(GameStart, TheTutorialLevelShowsNoControlsAndNoObjectivePanel) {
  test::GameSceneWorld game(0, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.5);
  EXPECT_TRUE(game.object("Levels/Level1").activeSelf());
  EXPECT_FALSE(game.object("HUD/StartObjectivePanel").activeSelf());
  EXPECT_FALSE(game.object("HUD/JoyStick").activeSelf());
  EXPECT_LT(flatDistance(game.object("Players/Emberback").transform().position(),
                         game.object("Levels/Level1/SpawnPoint").transform().position()), 0.5f);
}

// No saved mode reads as the career; the scene starts with time running even if the one before
// ended paused.
TEST(GameStart, NoSavedModeStartsTheCareerWithTimeRunning) {
  test::GameSceneWorld game(0, 2, 0);
  ASSERT_TRUE(game.loaded);
  game.world->service<platform::KeyValueStore>()->deleteKey("ModeToPlay");
  game.world->time().timeScale = 0;
  game.run(0.1);
  EXPECT_EQ(game.world->time().timeScale, 1.0f);
  EXPECT_TRUE(game.object("Levels/Level2").activeSelf());
  EXPECT_TRUE(game.object("Players/Emberback").activeSelf());
  EXPECT_FALSE(GameManager::instance->FreeMode->activeSelf());
}

// A creature entry left unset skips only what moves the creature: the level still shows its
// controls and objective.
TEST(GameStart, ACareerLevelWithoutItsCreatureStillShowsControlsAndObjective) {
  test::GameSceneWorld game(0, 2, 1);
  ASSERT_TRUE(game.loaded);
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Player[1].reset();
  game.run(0.1);
  EXPECT_TRUE(game.object("Levels/Level2").activeSelf());
  EXPECT_FALSE(game.object("Players/Frostfang").activeSelf());
  EXPECT_TRUE(game.object("HUD/JoyStick").activeSelf());
  EXPECT_TRUE(game.object("HUD/StartObjectivePanel").activeSelf());
  ASSERT_TRUE(LevelObjectivesChecker::Instance);
  EXPECT_EQ(GameUIManager::Instance->StartObjectiveText->text, LevelObjectivesChecker::Instance->ObjectiveText);
}

// The eat button stays 4 game seconds after each touch of food; a later touch does not extend
// the first one, and a pause stops the clock.
TEST(GameStart, TheEatButtonGoesFourGameSecondsAfterTheFirstTouch) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  GameManager& manager = *GameManager::instance;
  manager.EatButtonActive();
  EXPECT_TRUE(manager.EatButton->activeSelf());
  game.run(1);
  game.world->time().timeScale = 0;
  game.run(5);
  EXPECT_TRUE(manager.EatButton->activeSelf());
  game.world->time().timeScale = 1;
  game.run(2);
  manager.EatButtonActive();
  game.run(0.95);
  EXPECT_TRUE(manager.EatButton->activeSelf());
  game.run(0.1);
  EXPECT_FALSE(manager.EatButton->activeSelf());
}

}  // namespace
