// The named axes from each source: keyboard, controller sticks, wheel, scripted values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;

namespace {

struct KeyCase {
  std::vector<SDL_Keycode> keys;
  float horizontal;
  float vertical;
};

class KeyboardAxes : public ::testing::TestWithParam<KeyCase> {};

}  // namespace

TEST_P(KeyboardAxes, HeldKeysGiveTheAxes) {
  World world;
  auto& input = world.addService<InputService>();
  for (SDL_Keycode k : GetParam().keys) input.scripted().keyDown(k);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), GetParam().horizontal);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), GetParam().vertical);
  for (SDL_Keycode k : GetParam().keys) input.scripted().keyUp(k);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, KeyboardAxes,
    ::testing::Values(KeyCase{{SDLK_w}, 0, 1}, KeyCase{{SDLK_UP}, 0, 1}, KeyCase{{SDLK_s}, 0, -1},
                      KeyCase{{SDLK_a}, -1, 0}, KeyCase{{SDLK_RIGHT}, 1, 0}, KeyCase{{SDLK_a, SDLK_d}, 0, 0},
                      KeyCase{{SDLK_w, SDLK_d}, 1, 1}, KeyCase{{SDLK_w, SDLK_LSHIFT}, 0, 0.5f}));

TEST(Input, AKeyTappedBetweenTwoFramesReadsPressedForOneFrame) {
  World world;
  auto& input = world.addService<InputService>();
  input.scripted().keyDown(SDLK_ESCAPE);
  input.scripted().keyUp(SDLK_ESCAPE);
  world.runFrame(1.0 / 60);
  EXPECT_TRUE(input.getKeyDown(SDLK_ESCAPE));
  EXPECT_FALSE(input.getKey(SDLK_ESCAPE));
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(input.getKeyDown(SDLK_ESCAPE));
}

TEST(Input, ScriptedValuesAreClampedAndTheStrongestSourceWins) {
  World world;
  auto& input = world.addService<InputService>();
  input.scripted().holdAxis("Vertical", 3);
  input.scripted().holdAxis("Mouse X", -0.4f);
  input.scripted().keyDown(SDLK_a);  // -1 beats a scripted +0.3
  input.scripted().holdAxis("Horizontal", 0.3f);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), -0.4f);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(input.getAxis("No such axis"), 0);
  input.scripted().releaseAxes();
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
}

TEST(Input, ControllerSticksHaveADeadZoneAndReachFullScale) {
  World world;
  auto& input = world.addService<InputService>();
  auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    input.handleEvent(e);
  };
  stick(SDL_CONTROLLER_AXIS_LEFTX, 3000);     // inside the dead zone
  stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);   // fully up: forward
  stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 1);
}

TEST(Input, TheWheelMovesTheScrollAxisForOneFrame) {
  World world;
  auto& input = world.addService<InputService>();
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  e.wheel.preciseY = 2;
  input.handleEvent(e);
  world.runFrame(1.0 / 60);
  EXPECT_NEAR(input.getAxis("Mouse ScrollWheel"), 0.2f, 1e-6);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 0);
}

TEST(Input, FingersAndTheMouseAreSeparatePointersInWindowPixels) {
  World world;
  auto& input = world.addService<InputService>();
  input.setWindowSize({1000, 500});
  input.scripted().fingerDown(1, {100, 50});
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 700;
  m.button.y = 400;
  input.handleEvent(m);
  world.runFrame(1.0 / 60);
  ASSERT_EQ(input.pointers().size(), 2u);
  EXPECT_FLOAT_EQ(input.pointers()[0].position.x, 100);
  EXPECT_FLOAT_EQ(input.pointers()[0].position.y, 50);
  EXPECT_EQ(input.pointers()[1].id, InputService::kMousePointer);
  input.scripted().fingerMove(1, {130, 40});
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.pointers()[0].delta.x, 30);
  EXPECT_FLOAT_EQ(input.pointers()[0].delta.y, -10);
  EXPECT_FALSE(input.pointers()[0].pressed);
}

// Keyboard, sticks and scripted values stand in for the on-screen controls: where a scene has a
// joystick or swipe area they feed its axes only while one is shown; with none, always.
TEST(Input, DevicesFeedAnOnScreenControlsAxesOnlyWhileItIsShown) {
  struct Case {
    bool present;
    int shown;
    bool feeds;
  };
  for (const Case& c : {Case{false, 0, true}, Case{true, 0, false}, Case{true, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.present << " " << c.shown);
    World world;
    auto& input = world.addService<InputService>();
    for (const auto control : {InputService::Control::Joystick, InputService::Control::SwipeArea}) {
      input.setControlPresent(control, c.present);
      for (int i = 0; i < c.shown; ++i) input.controlShown(control);
    }
    input.scripted().keyDown(SDLK_w);
    input.scripted().padStick(ScriptedInput::Stick::Right, {1, 0});
    input.scripted().holdAxis("Horizontal", -1);
    world.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), c.feeds ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), c.feeds ? -1.0f : 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), c.feeds ? 1.0f : 0.0f);
  }
}

// A swipe still being handed out ends when the swipe area goes out of view.
TEST(Input, HidingTheSwipeAreaDropsTheSwipeLeftToHandOut) {
  World world;
  auto& input = world.addService<InputService>();
  input.setControlPresent(InputService::Control::SwipeArea, true);
  input.controlShown(InputService::Control::SwipeArea);
  input.addSwipe({5, 0});
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 1);
  input.controlHidden(InputService::Control::SwipeArea);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
}

// Nothing turns in a paused game, and a swipe made then is not kept for after it.
TEST(Input, ASwipeWhilePausedIsDropped) {
  World world;
  auto& input = world.addService<InputService>();
  world.time().timeScale = 0;
  input.addSwipe({3, 0});
  world.runFrame(1.0 / 60);
  world.time().timeScale = 1;
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
}
