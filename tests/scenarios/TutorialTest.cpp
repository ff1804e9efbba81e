// The tutorial of career level 1 played through from its first panel to "lvlunlock" 2 by the
// input a player gives, and its steps' edge cases.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "platform/analytics/LocalAnalytics.h"
#include "scenarios/TutorialPlayer.h"
#include "ui/GameUIManager.h"

namespace {

using test::kButtons;
using test::kUi;
using Tutorial = test::TutorialPlayer;

// The opening: the objective panel alone, every later step's control and marker hidden; the
// pointing hand stays from the joystick's introduction to the first checkpoint.
TEST_F(Tutorial, OpensOnTheObjectiveAloneAndTheHandStaysUntilTheCheckpoint) {
  EXPECT_TRUE(shown(std::string(kUi) + "ObjectivePanel"));
  EXPECT_FALSE(shown(std::string(kUi) + "ObjectivePanel/NextButton"));
  EXPECT_EQ(game.object(std::string(kUi) + "ObjectivePanel/ObjectiveText").getComponent<platform::Text>()->text,
            tutorial->ObjectiveTextString);
  for (const char* hidden :
       {"AttackButtons/ClawButton", "AttackButtons/JumpButton", "AttackButtons/FireButton", "FlyButton", "EatButton"})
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
  ASSERT_LT(steerTo(
                checkpoint, [&] { return !tutorial->Trigger1st->activeSelf(); }, 20),
            20);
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
  if (HasFatalFailure()) return;
  // The goat must live through the claws for this test: it takes no damage.
  goatHealth().MaxHitPoints = 1e6f;
  goatHealth().HitPoints = 1e6f;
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
  if (HasFatalFailure()) return;
  huntAndEat();
  if (HasFatalFailure()) return;
  jumpAndTakeOff();
  if (HasFatalFailure()) return;
  // Flying: the fly button refuses to land until the checkpoint, its cooldown past.
  EXPECT_FALSE(creature->IsGrounded);
  EXPECT_FALSE(press(std::string(kButtons) + "FlyButton"));
  const glm::vec3 ring = tutorial->FlyTrigger1->transform().position();
  ASSERT_LT(steerTo(
                ring, [&] { return !tutorial->FlyTrigger1->activeSelf(); }, 40),
            40)
      << "the flight checkpoint";
  EXPECT_TRUE(shown(std::string(kUi) + "FlyRing"));
  ASSERT_TRUE(press(std::string(kButtons) + "FlyButton"));
  EXPECT_TRUE(tutorial->HomeTrigger->activeSelf());
  ASSERT_LT(game.runUntil([&] { return creature->IsGrounded; }, 15), 15) << "the landing";
  const glm::vec3 home = tutorial->HomeTrigger->transform().position();
  ASSERT_LT(steerTo(
                home, [&] { return !tutorial->HomeTrigger->activeSelf(); }, 60),
            60)
      << "the walk home";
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
  // The tutorial loads its 1500 s, but nothing on level 1 starts the count: no countdown shown.
  EXPECT_FALSE(TimeManager::IstimeStart);
  EXPECT_EQ(TimeManager::TotalTime, 1500);
  EXPECT_EQ(test::component<platform::Text>(game.object("HUD/TimerText")).text, "");
  // One finish in the analytics log: tutorial begun once, completed once, level 1 ended once.
  auto& sdk = *game.world->service<platform::analytics::LocalAnalytics>();
  sdk.obtainDefaultInstance();  // makes the SDK ready: what waited is written
  game.run(0.1);
  std::ifstream log(sdk.file());
  std::map<std::string, int> events;
  for (std::string line; std::getline(log, line);) ++events[line.substr(line.rfind('\t') + 1)];
  EXPECT_EQ(events["tutorial_begin"], 1);
  EXPECT_EQ(events["tutorial_complete"], 1);
  EXPECT_EQ(events["level_endLevel1"], 1);
  EXPECT_EQ(events["Tutorial_CheckPoint1"], 1);
  EXPECT_EQ(events["Tutorial_FlyingCheckPoint"], 1);
}

struct TutorialReplayed : Tutorial {
  TutorialReplayed() : TutorialPlayer(5) {}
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
