// The level objectives on the real career levels: kills through the animals' own death, the named target, the first place with the mate, home too early and on time, the
// bridge burning with the controls gone; and the showcase orbit of the end sequences.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "animals/EnemyAI.h"
#include "animals/LionesFollow.h"
#include "creature/BlendTreeController.h"
#include "creature/RotateCam.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "menu/CurrencyManager.h"
#include "menu/MainMenu.h"
#include "platform/physics/Rigidbody.h"
#include "platform/save/KeyValueStore.h"
#include "platform/core/Transform.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

constexpr int kObjectivesCareerMode = 0;

struct Level : test::GameSceneWorld {
  explicit Level(int level, int creature = 0) : test::GameSceneWorld(kObjectivesCareerMode, level, creature) {
    EXPECT_TRUE(loaded);
    run(0.1);
  }
  [[nodiscard]] LevelObjectivesChecker& checker() const { return *LevelObjectivesChecker::Instance; }
  [[nodiscard]] bool completed() const { return GameManager::instance->IsCompleted; }
  [[nodiscard]] bool shown(const std::string& path) const { return object(path).activeInHierarchy(); }
  // The death of the level's animal of that name (its health at zero calls Die).
  void kill(const std::string& animalName) {
    platform::GameObject* animal = checker().Enemies->findChild(animalName);
    ASSERT_NE(animal, nullptr) << animalName;
    animal->getComponent<EnemyAI>()->Die();
  }
  // The creature entering a place's volume, as its contacts report it.
  void enterFirstPlace() {
    checker().Obj1 = true;
    checker().FirstTriggerFunction();
    GameUIManager::Instance->OnTask2ButtonClick();
  }
  void enterHome() { checker().ObjCompleteCheck(); }
  [[nodiscard]] std::string message() const { return GameUIManager::Instance->TaskdetailsText->text; }
};

// Kill target 3, no name, no second task: done on the physics step after the third death, with
// the first tick shown.
TEST(LevelObjectives, TheKillTargetCompletesOnTheNextPhysicsStep) {
  Level level(2);
  ASSERT_EQ(level.checker().EnemiesToKill, 3);
  level.kill("Goat0");
  level.kill("Goat1");
  level.run(0.5);
  EXPECT_FALSE(level.completed());
  level.kill("Deer3");
  EXPECT_TRUE(level.checker().Obj1);
  EXPECT_FALSE(level.completed());
  level.run(0.05);
  EXPECT_TRUE(level.completed());
  EXPECT_TRUE(level.shown("HUD/TaskButtons/TaskButton1/Tick"));
  EXPECT_TRUE(level.shown("HUD/TaskButtons/TaskButton2"));
  EXPECT_FALSE(level.shown("HUD/killTextContainer"));
}

// The friend rule: at the kill target the animal that last bumped the creature is spared.
TEST(LevelObjectives, TheFriendRuleSparesTheLastAnimalThatBumpedTheCreature) {
  Level level(13);
  ASSERT_TRUE(level.checker().Friend);
  platform::GameObject& spared = *level.checker().Enemies->findChild("Boar9");
  BlendTreeController::ColliedEnenmy = &spared;
  for (const char* name : {"Deer0", "Deer1", "Deer2", "Deer3", "Goat4", "Goat5", "Goat6"}) level.kill(name);
  EXPECT_FALSE(test::component<EnemyAI>(spared).Dead);
  level.kill("Boar7");
  EXPECT_TRUE(test::component<EnemyAI>(spared).Dead);
  level.run(0.05);
  EXPECT_TRUE(level.completed());
}

// A named target: other kills do not complete, however many; the named one then does.
TEST(LevelObjectives, TheNamedTargetMustBeAmongTheKills) {
  Level level(10);
  ASSERT_EQ(level.checker().EnemyNameTokill, "Alpha Wolf");
  for (const char* name : {"Wolf1", "Wolf2", "Wolf3", "Wolf4"}) level.kill(name);
  level.run(0.5);
  EXPECT_FALSE(level.completed());
  level.kill("Alpha Wolf");
  level.run(0.05);
  EXPECT_TRUE(level.completed());
}

// The mate level: the first place shows the go-home message and hands over to the mate two
// seconds later; home before the mate asks to bring her; home after her completes the level.
TEST(LevelObjectives, HomeBeforeTheMateAsksForHerAndAfterHerCompletes) {
  Level level(8);
  ASSERT_TRUE(level.checker().Mate);
  EXPECT_TRUE(level.shown("Levels/Level8/EastPlain"));
  EXPECT_FALSE(level.shown("Levels/Level8/HomeTrigger"));
  level.enterFirstPlace();
  EXPECT_EQ(level.message(), " Go To Your Cave ");
  EXPECT_TRUE(level.shown("Levels/Level8/HomeTrigger"));
  level.run(1.9);
  EXPECT_TRUE(level.shown("Levels/Level8/EastPlain"));
  EXPECT_FALSE(test::component<LionesFollow>(*level.checker().Mate).enabled());
  level.run(0.2);
  EXPECT_FALSE(level.shown("Levels/Level8/EastPlain"));
  EXPECT_TRUE(test::component<LionesFollow>(*level.checker().Mate).enabled()) << "the mate follows";
  EXPECT_TRUE(level.shown("HUD/TaskButtons/TaskButton1/Tick"));

  level.enterHome();
  EXPECT_EQ(level.message(), " Bring Your Mate Home  ");
  level.run(0.5);
  EXPECT_FALSE(level.completed());
  level.checker().MateIsHome = true;  // the mate walked into the home volume
  level.enterHome();
  EXPECT_FALSE(level.shown("Levels/Level8/HomeTrigger"));
  level.run(0.05);
  EXPECT_TRUE(level.completed());
  EXPECT_TRUE(level.shown("HUD/TaskButtons/TaskButton2/Tick"));
}

// The cub's home message, and its three seconds.
TEST(LevelObjectives, TheCubJoinsAfterThreeSecondsAndHasItsOwnMessage) {
  Level level(11);
  ASSERT_TRUE(level.checker().CuB);
  EXPECT_TRUE(level.checker().haspartner);
  level.enterFirstPlace();
  level.run(2.9);
  EXPECT_TRUE(level.shown("Levels/Level11/HighRidge"));
  level.run(0.2);
  EXPECT_FALSE(level.shown("Levels/Level11/HighRidge"));
  EXPECT_TRUE(test::component<LionesFollow>(*level.checker().CuB).enabled());
  level.enterHome();
  EXPECT_EQ(level.message(), " Bring Your CUB Home  ");
}

// The bridge level: the controls vanish for 4 seconds while the bridge camera shows the fire;
// then the first task is done and the level completes.
TEST(LevelObjectives, BurningTheBridgeTakesTheControlsForFourSeconds) {
  Level level(7);
  ASSERT_TRUE(level.checker().brigdestage);
  GameUIManager& ui = *GameUIManager::Instance;
  level.checker().bridge();
  EXPECT_FALSE(ui.JoyStick->activeSelf());
  EXPECT_FALSE(ui.AttackButtons->activeSelf());
  EXPECT_FALSE(ui.FlyButton->enabled());
  EXPECT_TRUE(ui.FlyButton->gameObject().activeInHierarchy());
  EXPECT_TRUE(level.shown("Levels/Level7/BridgeFire"));
  EXPECT_TRUE(level.shown("Levels/Level7/BridgeCam"));
  level.run(3.9);
  EXPECT_FALSE(ui.JoyStick->activeSelf());
  EXPECT_FALSE(level.checker().Obj1);
  const double t = level.runUntil([&] { return level.checker().bridgedestroyed; }, 0.2);
  EXPECT_NEAR(3.9 + t, 4.0, 0.05);
  EXPECT_TRUE(ui.JoyStick->activeSelf());
  EXPECT_TRUE(ui.AttackButtons->activeSelf());
  EXPECT_TRUE(ui.FlyButton->enabled());
  EXPECT_FALSE(level.shown("Levels/Level7/BridgeCam"));
  level.run(0.05);
  EXPECT_TRUE(level.checker().Obj1);
  EXPECT_TRUE(level.completed());
}

// The bridge with a second task: burning it opens the way home, which finishes the level.
TEST(LevelObjectives, ABridgeThenHomeLevelNeedsBoth) {
  Level level(14);
  level.checker().bridge();
  level.run(4.1);
  EXPECT_TRUE(level.checker().Obj1);
  EXPECT_TRUE(level.shown("Levels/Level14/HomeTrigger"));
  EXPECT_FALSE(level.completed());
  level.enterHome();
  level.run(0.05);
  EXPECT_TRUE(level.completed());
}

// The end sequences' showcase camera turns: its orbit is found by its type on the camera's
// first child and circles the creature at 20 × speedMod degrees a second.
TEST(ShowcaseCamera, TheOrbitTurnsRoundTheCreature) {
  Level level(2, 1);
  GameUIManager::Instance->TurnAnimCamOn();
  platform::GameObject& camera = level.object("Players/Frostfang/ShowcaseCam/Orbit");
  auto* orbit = camera.getComponent<RotateCam>();
  ASSERT_NE(orbit, nullptr);
  EXPECT_TRUE(orbit->enabled());
  level.run(0.05);
  const glm::vec3 centre = orbit->point;
  const glm::vec3 from = camera.transform().position() - centre;
  level.run(1);
  const glm::vec3 to = camera.transform().position() - centre;
  const float turned = glm::degrees(std::acos(glm::dot(glm::normalize(glm::vec2(from.x, from.z)),
                                                        glm::normalize(glm::vec2(to.x, to.z)))));
  EXPECT_NEAR(turned, 20 * orbit->speedMod, 2.0f);
  EXPECT_NEAR(glm::length(glm::vec2(from.x, from.z)), glm::length(glm::vec2(to.x, to.z)), 0.05f);
}

// A level played to its end: the creature flies into the ruined tower's volume, the level is
// won and paid, and Next loads the next level.
TEST(LevelObjectives, APlaceReachedIsWonPaidAndNextLoadsTheFollowingLevel) {
  Level level(3);
  level.world->service<platform::KeyValueStore>()->setInt("lvlunlock", 3);
  GameManager::instance->StartTimer();
  const int before = CurrencyManager::instance->GetCoins();
  platform::GameObject& creature = level.object("Players/Emberback");
  auto* body = creature.getComponent<platform::Rigidbody>();
  body->setEnabled(false);
  creature.transform().setPosition(level.object("Levels/Level3/RuinedTower").transform().position() + glm::vec3(0, 8, 0));
  body->setEnabled(true);
  level.runUntil([&] { return level.completed(); }, 1);
  ASSERT_TRUE(level.completed());
  level.runUntil([&] { return level.shown("HUD/LevelCompletePanel"); }, 10);
  ASSERT_TRUE(level.shown("HUD/LevelCompletePanel"));
  EXPECT_GT(CurrencyManager::instance->GetCoins(), before + 300);
  EXPECT_EQ(level.world->service<platform::KeyValueStore>()->getInt("lvlunlock"), 4);

  ASSERT_TRUE(GameUIManager::Instance->NextLevelButton->getComponent<platform::Button>()->press());
  level.runUntil([] { return LevelObjectivesChecker::Instance && MainMenu::levelNumber == 4 &&
                             LevelObjectivesChecker::Instance->gameObject().name() == "Level4"; }, 10);
  ASSERT_TRUE(LevelObjectivesChecker::Instance);
  EXPECT_EQ(LevelObjectivesChecker::Instance->gameObject().name(), "Level4");
  EXPECT_FALSE(GameManager::instance->IsCompleted);
}

}  // namespace
