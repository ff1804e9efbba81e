// While the on-screen controls are hidden nothing steers the creature: not the keyboard, not a
// game controller, not a scripted player; and a key acts only where its button could be pressed.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "creature/BlendTreeController.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

// One way a player can push the creature forward and turn it right (the stick and the swipe).
struct Device {
  const char* name;
  std::function<void(platform::InputService&)> hold;
};

const Device kDevices[] = {
    {"keyboard",
     [](platform::InputService& in) {
       in.scripted().keyDown(platform::Key::W);
       in.scripted().keyDown(platform::Key::D);
     }},
    {"controller",
     [](platform::InputService& in) {
       in.scripted().padStick(platform::ScriptedInput::Stick::Left, {0.0f, 1.0f});
       in.scripted().padStick(platform::ScriptedInput::Stick::Right, {1.0f, 0.0f});
     }},
    {"scripted",
     [](platform::InputService& in) {
       in.scripted().holdAxis("Vertical", 1);
       in.scripted().holdAxis("Mouse X", 1);
     }},
};

// Where the creature stands and which way it looks, seen from above.
struct Pose {
  glm::vec2 ground;  // x, z
  float heading;     // degrees
};

Pose poseOf(const BlendTreeController& c) {
  const glm::vec3 p = c.transform().position();
  const glm::vec3 f = c.transform().forward();
  return {{p.x, p.z}, glm::degrees(std::atan2(f.x, -f.z))};
}

// How far the creature walked and turned over `seconds` of holding the device.
Pose steered(test::GameSceneWorld& game, const Device& device, double seconds) {
  const BlendTreeController& creature = *BlendTreeController::Instance;
  const Pose before = poseOf(creature);
  device.hold(*game.input);
  game.run(seconds);
  const Pose after = poseOf(creature);
  float turned = after.heading - before.heading;
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  return {after.ground - before.ground, turned};
}

constexpr float kStill = 0.05f;  // metres or degrees: what settling on the ground may move

TEST(HiddenControls, NoDeviceSteersBeforeTheFreeModeControlsAppearAndEveryOneDoesAfter) {
  for (const Device& device : kDevices) {
    SCOPED_TRACE(device.name);
    test::GameSceneWorld game(1, 1, 0);
    ASSERT_TRUE(game.loaded);
    game.run(0.2);  // the creature is placed at once; its controls come 2 s after the start
    ASSERT_TRUE(BlendTreeController::Instance);
    ASSERT_FALSE(game.object("HUD/JoyStick").activeSelf());
    const Pose hidden = steered(game, device, 1.5);
    EXPECT_LT(glm::length(hidden.ground), kStill);
    EXPECT_LT(std::fabs(hidden.heading), kStill);
    // Still held when the controls come: now it walks and turns.
    const Pose shown = steered(game, device, 1.0);
    EXPECT_GT(glm::length(shown.ground), 2.0f);
    EXPECT_GT(shown.heading, 5.0f);
  }
}

TEST(HiddenControls, NoDeviceSteersOnTheTutorialLevel) {
  for (const Device& device : kDevices) {
    SCOPED_TRACE(device.name);
    test::GameSceneWorld game(0, 1, 0);
    ASSERT_TRUE(game.loaded);
    game.run(0.5);
    ASSERT_TRUE(BlendTreeController::Instance);
    const Pose p = steered(game, device, 2.5);
    EXPECT_LT(glm::length(p.ground), kStill);
    EXPECT_LT(std::fabs(p.heading), kStill);
  }
}

// An end panel takes the controls away through ControlsOFF alone; every device stops with them.
TEST(HiddenControls, NoDeviceSteersOnceAnEndPanelTookTheControlsAway) {
  for (const Device& device : kDevices) {
    SCOPED_TRACE(device.name);
    test::GameSceneWorld game(1, 1, 0);
    ASSERT_TRUE(game.loaded);
    game.run(2.2);
    GameUIManager::Instance->FreeMCompletePanel();
    game.run(1.1);  // the free-mode end takes the controls away after its first second
    const Pose p = steered(game, device, 2.0);
    EXPECT_LT(glm::length(p.ground), kStill);
    EXPECT_LT(std::fabs(p.heading), kStill);
  }
}

// The action keys press their buttons only while a finger could: not while the buttons are
// hidden, nor under a panel that covers them.
TEST(HiddenControls, ActionKeysActOnlyWhereTheirButtonCouldBePressed) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.2);
  platform::Button& claw = *game.object("HUD/AbilityButtons/AttackButtons/ClawButton").getComponent<platform::Button>();
  platform::Button& fly = *game.object("HUD/AbilityButtons/FlyButton").getComponent<platform::Button>();
  const auto tap = [&](platform::Key key) {
    game.input->scripted().keyDown(key);
    game.run(0.05);
    game.input->scripted().keyUp(key);
    game.run(0.05);
  };
  // Hidden: before the controls appear.
  tap(platform::Key::J);
  tap(platform::Key::E);
  EXPECT_TRUE(claw.interactable);
  EXPECT_TRUE(fly.interactable);
  EXPECT_FALSE(BlendTreeController::Instance->IsFlying);
  // Covered: the controls are shown, a panel lies over the claw button.
  game.run(2.0);
  platform::GameObject& panel = game.object("HUD/PausePanel");
  platform::RectTransform* rect = panel.getComponent<platform::RectTransform>();
  ASSERT_NE(rect, nullptr);
  rect->anchorMin = rect->anchorMax = glm::vec2(1, 1);  // over the bottom-right corner
  rect->anchoredPosition = glm::vec2(-200, -200);
  panel.setActive(true);
  tap(platform::Key::J);
  EXPECT_TRUE(claw.interactable);
  // Uncovered, the same key presses it.
  panel.setActive(false);
  tap(platform::Key::J);
  EXPECT_FALSE(claw.interactable);
}

}  // namespace
