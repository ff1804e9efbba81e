#pragma once
// Career level 1 played as a new player plays it, on the real game scene: the panels' buttons,
// the joystick's axes and the HUD's buttons. Each step ends where the next one begins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameTutorial.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"

namespace test {

constexpr const char* kUi = "Levels/Level1/TutorialUI/";
constexpr const char* kButtons = "HUD/AbilityButtons/";

struct TutorialPlayer : ::testing::Test {
  // The saved progress a first menu visit leaves ("lvlunlock" 1), or another.
  explicit TutorialPlayer(int unlocked = 1) : game(0, 1, 0) {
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
          const float error = std::remainder(glm::degrees(std::atan2(to.x, -to.y) - std::atan2(f.x, -f.z)), 360.0f);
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
    // The first panel's OK by its key, as at a keyboard.
    game.input->scripted().keyDown(platform::Key::Return);
    game.run(test::kFrame);
    game.input->scripted().keyUp(platform::Key::Return);
    game.run(test::kFrame);
    ASSERT_FALSE(shown(std::string(kUi) + "ObjectivePanel"));
    ASSERT_TRUE(shown(std::string(kUi) + "JoystickIntro"));
    ASSERT_TRUE(press(std::string(kUi) + "JoystickIntro/OkButton"));
    ASSERT_TRUE(shown("HUD/JoyStick"));
    const glm::vec3 checkpoint = tutorial->Trigger1st->transform().position();
    ASSERT_LT(steerTo(
                  checkpoint, [&] { return !tutorial->Trigger1st->activeSelf(); }, 20),
              20);
    ASSERT_TRUE(shown(std::string(kUi) + "ObjectivePanel/NextButton"));
    ASSERT_TRUE(press(std::string(kUi) + "ObjectivePanel/NextButton"));
    ASSERT_TRUE(press(std::string(kUi) + "AttackIntro/OkButton"));
    ASSERT_TRUE(shown(std::string(kUi) + "ClawRing"));
    const glm::vec3 goat = tutorial->Goat->transform().position();
    ASSERT_LT(
        steerTo(
            goat, [&] { return glm::distance(glm::vec2(at().x, at().z), glm::vec2(goat.x, goat.z)) < 2.4f; }, 20, 0.5f),
        20);
    game.run(0.5);
  }
  Tamsu_Health& goatHealth() const { return test::component<Tamsu_Health>(*tutorial->Goat); }
  // Claws, then fire once the claw refuses, until the goat falls; then the eat button.
  void huntAndEat() {
    for (int i = 0; i < 8 && goatHealth().HitPoints > 0; ++i) {
      if (!press(std::string(kButtons) + "AttackButtons/ClawButton"))
        press(std::string(kButtons) + "AttackButtons/FireButton");
      game.run(1.6);
    }
    ASSERT_LE(goatHealth().HitPoints, 0) << "the goat outlived the claws and fire";
    // The eat button waits for its press, past the food's own offer.
    game.run(6);
    ASSERT_TRUE(shown(std::string(kButtons) + "EatButton"));
    ASSERT_TRUE(press(std::string(kButtons) + "EatButton"));
    ASSERT_LT(game.runUntil([&] { return shown(std::string(kButtons) + "AttackButtons/JumpButton"); }, 7), 7);
    EXPECT_FALSE(tutorial->Goat->activeSelf());
    EXPECT_TRUE(shown(std::string(kUi) + "JumpRing"));
  }
  // The jump, then the fly button and the take-off towards the flight checkpoint.
  void jumpAndTakeOff() {
    ASSERT_TRUE(press(std::string(kButtons) + "AttackButtons/JumpButton"));
    ASSERT_LT(game.runUntil([&] { return shown(std::string(kButtons) + "FlyButton"); }, 5), 5);
    EXPECT_TRUE(shown(std::string(kUi) + "FlyRing"));
    ASSERT_TRUE(press(std::string(kButtons) + "FlyButton"));
    EXPECT_TRUE(tutorial->Flyied);
    EXPECT_TRUE(tutorial->FlyTrigger1->activeSelf());
    game.run(3);
  }

  test::GameSceneWorld game;
  GameTutorial* tutorial = nullptr;
  BlendTreeController* creature = nullptr;
};

}  // namespace test
