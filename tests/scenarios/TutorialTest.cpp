// Career level 1 played as a new player plays it, on the real game scene: the panels' buttons,
// the joystick's axes and the HUD's buttons, from the first panel to "lvlunlock" 2.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "level/GameTutorial.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

constexpr const char* kUi = "Levels/Level1/TutorialUI/";
constexpr const char* kButtons = "HUD/AbilityButtons/";

struct Tutorial : ::testing::Test {
  // The saved progress a first menu visit leaves ("lvlunlock" 1), or another.
  explicit Tutorial(int unlocked = 1) : game(0, 1, 0) {
    game.world->service<platform::KeyValueStore>()->setInt("lvlunlock", unlocked);
  }
  void SetUp() override {
    ASSERT_TRUE(game.loaded);
    game.run(1.5);
    ASSERT_TRUE(GameTutorial::Instance);
    tutorial = GameTutorial::Instance.get();
    ASSERT_TRUE(BlendTreeController::Instance);
    creature = BlendTreeController::Instance.get();
  }
  bool shown(const std::string& path) const { return game.object(path).activeInHierarchy(); }
  // Presses a button as a finger would: refused when hidden or not taking presses.
  bool press(const std::string& path) {
    platform::GameObject& o = game.object(path);
    if (!o.activeInHierarchy()) return false;
    return o.getComponent<platform::Button>()->press();
  }
  glm::vec3 at() const { return creature->transform().position(); }
  // Steers with the joystick's axes towards `target` (ground position) until `done` holds.
  template <class F>
  double steerTo(glm::vec3 target, F done, double limit, float throttle = 1.0f) {
    auto& input = game.input->scripted();
    const double t = game.runUntil(
        [&] {
          const glm::vec3 p = at();
          const glm::vec2 to(target.x - p.x, target.z - p.z);
          const glm::vec3 f = creature->transform().forward();
          const float error =
              std::remainder(glm::degrees(std::atan2(to.x, -to.y) - std::atan2(f.x, -f.z)), 360.0f);
          input.holdAxis("Horizontal", std::clamp(error / 25.0f, -1.0f, 1.0f));
          input.holdAxis("Vertical", std::abs(error) > 60 ? 0.2f : throttle);
          return done();
        },
        limit);
    input.releaseAxes();
    return t;
  }
  int unlocked() const { return game.world->service<platform::KeyValueStore>()->getInt("lvlunlock"); }

  // The steps up to the goat standing in front of the creature, its claw ring on.
  void walkToTheGoat() {
    ASSERT_TRUE(press(std::string(kUi) + "ObjectivePanel/OkButton"));
    ASSERT_TRUE(shown(std::string(kUi) + "JoystickIntro"));
    ASSERT_TRUE(press(std::string(kUi) + "JoystickIntro/OkButton"));
    ASSERT_TRUE(shown("HUD/JoyStick"));
    const glm::vec3 checkpoint = tutorial->Trigger1st->transform().position();
    ASSERT_LT(steerTo(checkpoint, [&] { return !tutorial->Trigger1st->activeSelf(); }, 20), 20);
    ASSERT_TRUE(shown(std::string(kUi) + "ObjectivePanel/NextButton"));
    ASSERT_TRUE(press(std::string(kUi) + "ObjectivePanel/NextButton"));
    ASSERT_TRUE(press(std::string(kUi) + "AttackIntro/OkButton"));
    ASSERT_TRUE(shown(std::string(kUi) + "ClawRing"));
    const glm::vec3 goat = tutorial->Goat->transform().position();
    ASSERT_LT(steerTo(goat, [&] { return glm::distance(glm::vec2(at().x, at().z), glm::vec2(goat.x, goat.z)) < 2.4f; },
                      20, 0.5f),
              20);
    game.run(0.5);
  }

  test::GameSceneWorld game;
  GameTutorial* tutorial = nullptr;
  BlendTreeController* creature = nullptr;
};

// The opening: the objective panel alone, every later step's control and marker hidden; the
// pointing hand stays from the joystick's introduction to the first checkpoint.
TEST_F(Tutorial, OpensOnTheObjectiveAloneAndTheHandStaysUntilTheCheckpoint) {
  EXPECT_TRUE(shown(std::string(kUi) + "ObjectivePanel"));
  EXPECT_FALSE(shown(std::string(kUi) + "ObjectivePanel/NextButton"));
  EXPECT_EQ(game.object(std::string(kUi) + "ObjectivePanel/ObjectiveText").getComponent<platform::Text>()->text,
            tutorial->ObjectiveTextString);
  for (const char* hidden : {"AttackButtons/ClawButton", "AttackButtons/JumpButton", "AttackButtons/FireButton",
                             "FlyButton", "EatButton"})
    EXPECT_FALSE(shown(std::string(kButtons) + hidden)) << hidden;
  EXPECT_FALSE(shown("HUD/JoyStick"));
  EXPECT_FALSE(tutorial->Trigger1st->activeSelf());
  EXPECT_FALSE(tutorial->Goat->activeSelf());

  ASSERT_TRUE(press(std::string(kUi) + "ObjectivePanel/OkButton"));
  ASSERT_TRUE(press(std::string(kUi) + "JoystickIntro/OkButton"));
  game.run(2);  // past the hand's routine
  EXPECT_TRUE(shown(std::string(kUi) + "JoyStickHand"));
  EXPECT_TRUE(shown(std::string(kUi) + "GoToCheckPoint"));
  const glm::vec3 checkpoint = tutorial->Trigger1st->transform().position();
  ASSERT_LT(steerTo(checkpoint, [&] { return !tutorial->Trigger1st->activeSelf(); }, 20), 20);
  // The first checkpoint goes straight on to the praise, with no second or third checkpoint.
  EXPECT_FALSE(shown(std::string(kUi) + "JoyStickHand"));
  EXPECT_FALSE(shown(std::string(kUi) + "GoToCheckPoint"));
  EXPECT_FALSE(tutorial->Trigger2nd->activeSelf());
  EXPECT_FALSE(tutorial->Trigger3rd->activeSelf());
  EXPECT_EQ(tutorial->ObjectiveText->text, " WELL DONE! Now It's Time To Hunt. Find Your Prey ");
}

// The fire button comes on the third claw press, once; later presses change nothing.
TEST_F(Tutorial, TheFireButtonComesOnceOnTheThirdClaw) {
  walkToTheGoat();
  // The goat must live through the claws for this test: it takes no damage.
  tutorial->Goat->getComponent<Tamsu_Health>()->MaxHitPoints = 1e6f;
  tutorial->Goat->getComponent<Tamsu_Health>()->HitPoints = 1e6f;
  int shownCount = 0;
  bool wasShown = false;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(shown(std::string(kButtons) + "AttackButtons/FireButton")) << "before claw " << i + 1;
    ASSERT_TRUE(press(std::string(kButtons) + "AttackButtons/ClawButton")) << "claw " << i + 1;
    for (int f = 0; f < 66; ++f) {
      game.run(test::kFrame);
      const bool now = shown(std::string(kButtons) + "AttackButtons/FireButton");
      if (now && !wasShown) ++shownCount;
      wasShown = now;
    }
  }
  EXPECT_EQ(shownCount, 1);
  EXPECT_TRUE(shown(std::string(kUi) + "FireRing"));
  EXPECT_FALSE(shown(std::string(kUi) + "ClawRing"));
  EXPECT_EQ(tutorial->Pressed, 4);
  // The claw now refuses presses, through its cooldown's end too.
  game.run(2);
  EXPECT_FALSE(press(std::string(kButtons) + "AttackButtons/ClawButton"));
  tutorial->OnClawAttackButtonPress();
  tutorial->OnClawAttackButtonPress();
  tutorial->OnClawAttackButtonPress();
  game.run(0.2);
  EXPECT_EQ(tutorial->Pressed, 7);
  EXPECT_TRUE(shown(std::string(kUi) + "FireRing"));
}

// From the first panel to the success panel and "lvlunlock" 2, as a player: the joystick, the
// claw and fire on the goat, eating, the jump, the take-off, the flight checkpoint, the landing
// and home. Home entered a second time finishes nothing again.
TEST_F(Tutorial, PlayedThroughItUnlocksLevelTwoOnce) {
  walkToTheGoat();
  for (int i = 0; i < 8 && tutorial->Goat->getComponent<Tamsu_Health>()->HitPoints > 0; ++i) {
    if (!press(std::string(kButtons) + "AttackButtons/ClawButton")) press(std::string(kButtons) + "AttackButtons/FireButton");
    game.run(1.6);
  }
  ASSERT_LE(tutorial->Goat->getComponent<Tamsu_Health>()->HitPoints, 0) << "the goat outlived the claws and fire";
  ASSERT_TRUE(shown(std::string(kButtons) + "EatButton"));
  ASSERT_TRUE(press(std::string(kButtons) + "EatButton"));
  ASSERT_LT(game.runUntil([&] { return shown(std::string(kButtons) + "AttackButtons/JumpButton"); }, 7), 7);
  EXPECT_FALSE(tutorial->Goat->activeSelf());
  EXPECT_TRUE(shown(std::string(kUi) + "JumpRing"));
  ASSERT_TRUE(press(std::string(kButtons) + "AttackButtons/JumpButton"));
  ASSERT_LT(game.runUntil([&] { return shown(std::string(kButtons) + "FlyButton"); }, 5), 5);
  EXPECT_TRUE(shown(std::string(kUi) + "FlyRing"));
  ASSERT_TRUE(press(std::string(kButtons) + "FlyButton"));
  EXPECT_TRUE(tutorial->Flyied);
  EXPECT_TRUE(tutorial->FlyTrigger1->activeSelf());
  // Flying: the fly button refuses to land until the checkpoint, its cooldown past.
  game.run(3);
  EXPECT_FALSE(creature->IsGrounded);
  EXPECT_FALSE(press(std::string(kButtons) + "FlyButton"));
  const glm::vec3 ring = tutorial->FlyTrigger1->transform().position();
  ASSERT_LT(steerTo(ring, [&] { return !tutorial->FlyTrigger1->activeSelf(); }, 40), 40) << "the flight checkpoint";
  EXPECT_TRUE(shown(std::string(kUi) + "FlyRing"));
  ASSERT_TRUE(press(std::string(kButtons) + "FlyButton"));
  EXPECT_TRUE(tutorial->HomeTrigger->activeSelf());
  ASSERT_LT(game.runUntil([&] { return creature->IsGrounded; }, 15), 15) << "the landing";
  const glm::vec3 home = tutorial->HomeTrigger->transform().position();
  ASSERT_LT(steerTo(home, [&] { return !tutorial->HomeTrigger->activeSelf(); }, 60), 60) << "the walk home";
  EXPECT_TRUE(GameManager::instance->IsCompleted);
  EXPECT_EQ(unlocked(), 1);
  // Home again while the finish runs: one finish.
  tutorial->HomeTrigger->setActive(true);
  tutorial->ONTutorialCompleteTrigger();
  tutorial->HomeTrigger->setActive(false);
  game.run(5.2);
  EXPECT_TRUE(shown(std::string(kUi) + "TutorialCompletePanel"));
  EXPECT_FALSE(GameUIManager::Instance->LevelCompletePanel->activeSelf());
  EXPECT_EQ(unlocked(), 2);
  game.run(6);
  EXPECT_EQ(unlocked(), 2);
}

struct TutorialReplayed : Tutorial {
  TutorialReplayed() : Tutorial(5) {}
};

// A replay with five levels open leaves five.
TEST_F(TutorialReplayed, LeavesAHigherUnlockAlone) {
  tutorial->HomeTrigger->setActive(true);
  tutorial->ONTutorialCompleteTrigger();
  game.run(5.2);
  EXPECT_TRUE(shown(std::string(kUi) + "TutorialCompletePanel"));
  EXPECT_EQ(unlocked(), 5);
}

}  // namespace
