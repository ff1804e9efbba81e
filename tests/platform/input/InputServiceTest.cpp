// The named axes from each source: keyboard, controller sticks, wheel, scripted values.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;

namespace {

// Feeds the input service with scripted keys, sticks and fingers, with hand-built SDL events and
// with swipes, then reads back the named axes, keys and pointers. Device input is given first and
// read after a runFrame, which is the step that turns it into the frame's state; a swipe can be
// read straight after it is added. Tests that need a service make a fresh World for it, so no held
// key or axis carries over. The parameterised cases pair keys held together with the two movement
// axes they should give.
struct KeyCase {
  std::vector<Key> keys;
  float horizontal;
  float vertical;
};

class KeyboardAxes : public ::testing::TestWithParam<KeyCase> {};

}  // namespace

TEST_P(KeyboardAxes, HeldKeysGiveTheAxes) {
  World world;
  auto& input = world.addService<InputService>();
  for (Key k : GetParam().keys) input.scripted().keyDown(k);
  world.runFrame(1.0 / 60);
  // One frame after the keys go down the axes have their full value, so there is no ramp to wait
  // for; the same holds on release below.
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), GetParam().horizontal);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), GetParam().vertical);
  for (Key k : GetParam().keys) input.scripted().keyUp(k);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
}

// The last three cases cover combinations. A and D cancel out (-1 and 1 give 0), W and D give 1 on
// both axes and are not scaled back to a diagonal of length 1, and LeftShift halves W to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Input, KeyboardAxes,
    ::testing::Values(KeyCase{{Key::W}, 0, 1}, KeyCase{{Key::Up}, 0, 1}, KeyCase{{Key::S}, 0, -1},
                      KeyCase{{Key::A}, -1, 0}, KeyCase{{Key::Right}, 1, 0}, KeyCase{{Key::A, Key::D}, 0, 0},
                      KeyCase{{Key::W, Key::D}, 1, 1}, KeyCase{{Key::W, Key::LeftShift}, 0, 0.5f}));

TEST(Input, AKeyTappedBetweenTwoFramesReadsPressedForOneFrame) {
  World world;
  auto& input = world.addService<InputService>();
  input.scripted().keyDown(Key::Escape);
  // Both events arrive before the frame runs, so by then the key is already up again. The press
  // must still be reported once, while getKey follows the last event and reads false.
  input.scripted().keyUp(Key::Escape);
  world.runFrame(1.0 / 60);
  EXPECT_TRUE(input.getKeyDown(Key::Escape));
  EXPECT_FALSE(input.getKey(Key::Escape));
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(input.getKeyDown(Key::Escape));
}

TEST(Input, ScriptedValuesAreClampedAndTheStrongestSourceWins) {
  World world;
  auto& input = world.addService<InputService>();
  // Outside the range of -1 to 1, so it should read back as 1.
  input.scripted().holdAxis("Vertical", 3);
  input.scripted().holdAxis("Mouse X", -0.4f);
  input.scripted().keyDown(Key::A);  // -1 beats a scripted +0.3
  input.scripted().holdAxis("Horizontal", 0.3f);
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), -0.4f);
  // The strongest source is the one with the largest magnitude, whatever its sign. Adding the two
  // would give -0.7 and taking the larger value would give 0.3; both would fail here.
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1);
  // An unknown name reads as 0 and is not an error.
  EXPECT_FLOAT_EQ(input.getAxis("No such axis"), 0);
  // Lets go of the axes held by script. Key A has not been released, so the check below looks at
  // Mouse X and not at Horizontal.
  input.scripted().releaseAxes();
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
}

TEST(Input, ControllerSticksHaveADeadZoneAndReachFullScale) {
  World world;
  auto& input = world.addService<InputService>();
  // Builds the event as SDL would deliver it. Stick values are signed 16-bit numbers from -32768
  // to 32767, and e{} zeroes the fields that are not set here.
  auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    input.handleEvent(e);
  };
  // 3000 of 32767 is about 0.09 of full travel, which has to read as exactly 0.
  stick(SDL_CONTROLLER_AXIS_LEFTX, 3000);     // inside the dead zone
  // SDL's vertical stick axis is negative upwards, so the sign has to be turned round for forward
  // to be 1. The negative end also reaches one step further than the positive: 32768 / 32767 is
  // just over 1 and would fail the check if it were not limited.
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
  // SDL reports the wheel both as whole notches and as a float. Both fields are set, so the result
  // does not depend on which one is read.
  e.wheel.preciseY = 2;
  input.handleEvent(e);
  world.runFrame(1.0 / 60);
  // Two notches give 0.2, which is 0.1 a notch.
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
  // The finger comes first in the list and the mouse second; the checks below index it in that
  // order.
  ASSERT_EQ(input.pointers().size(), 2u);
  EXPECT_FLOAT_EQ(input.pointers()[0].position.x, 100);
  EXPECT_FLOAT_EQ(input.pointers()[0].position.y, 50);
  EXPECT_EQ(input.pointers()[1].id, InputService::kMousePointer);
  input.scripted().fingerMove(1, {130, 40});
  world.runFrame(1.0 / 60);
  // The delta is the new position less the one from the frame before: 130 - 100 = 30 and 40 - 50 =
  // -10.
  EXPECT_FLOAT_EQ(input.pointers()[0].delta.x, 30);
  EXPECT_FLOAT_EQ(input.pointers()[0].delta.y, -10);
  // The finger is still down, but pressed no longer holds in the frame after the touch began.
  EXPECT_FALSE(input.pointers()[0].pressed);
}

// Every key and controller button the engine names arrives under that name from the SDL code
// SDL itself gives the name: content written with SDL's names ("Return", "J", "1", "F5",
// "start") keeps pressing the same keys, and no two names share a key.
TEST(Input, EveryKeyArrivesUnderItsOwnNameFromTheSdlCodeOfThatName) {
  World world;
  auto& input = world.addService<InputService>();
  for (int i = 0; i < kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    const std::string name(keyName(key));
    ASSERT_EQ(keyFromName(name), key) << name;
    const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    ASSERT_NE(code, SDLK_UNKNOWN) << name;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    input.handleEvent(e);
    world.runFrame(1.0 / 60);
    // Looks at the whole key table after one press, so a code that also sets a second key is
    // caught, not just one that misses its own.
    for (int j = 0; j < kKeyCount; ++j) EXPECT_EQ(input.getKeyDown(static_cast<Key>(j)), i == j) << name << " read as " << keyName(static_cast<Key>(j));
    // The event keeps its key code, so this releases the same key and leaves nothing held when the
    // next one is tried.
    e.type = SDL_KEYUP;
    input.handleEvent(e);
    world.runFrame(1.0 / 60);
    EXPECT_FALSE(input.getKey(key)) << name;
  }
  for (int i = 0; i < kPadButtonCount; ++i) {
    const PadButton button = static_cast<PadButton>(i);
    const std::string name(padButtonName(button));
    ASSERT_EQ(padButtonFromName(name), button) << name;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // SDL's value for an unknown button is -1, which becomes 255 in a Uint8. The check below casts
    // the constant in the same way so that the two can match.
    e.cbutton.button = static_cast<Uint8>(SDL_GameControllerGetButtonFromString(name.c_str()));
    ASSERT_NE(e.cbutton.button, static_cast<Uint8>(SDL_CONTROLLER_BUTTON_INVALID)) << name;
    input.handleEvent(e);
    world.runFrame(1.0 / 60);
    // The buttons are not released between rounds. That does no harm, as getPadButtonDown is about
    // the frame of the press and not about buttons still held from earlier rounds.
    for (int j = 0; j < kPadButtonCount; ++j) EXPECT_EQ(input.getPadButtonDown(static_cast<PadButton>(j)), i == j) << name;
  }
}

TEST(Input, KeyNamesAreReadInAnyCaseAndUnknownNamesAreNone) {
  EXPECT_EQ(keyFromName("return"), Key::Return);
  EXPECT_EQ(keyFromName("ESCAPE"), Key::Escape);
  EXPECT_EQ(keyFromName("j"), Key::J);
  EXPECT_EQ(keyFromName("left shift"), Key::LeftShift);
  EXPECT_EQ(padButtonFromName("Start"), PadButton::Start);
  // The result of a lookup can be tested like a bool: text that names nothing, the empty string
  // included, comes back false and not as some key.
  EXPECT_FALSE(keyFromName("Enter?"));
  EXPECT_FALSE(keyFromName(""));
  EXPECT_FALSE(padButtonFromName("z"));
}

// Keyboard, sticks and scripted values stand in for the on-screen controls: where a scene has a
// joystick or swipe area they feed its axes only while one is shown; with none, always.
TEST(Input, DevicesFeedAnOnScreenControlsAxesOnlyWhileItIsShown) {
  struct Case {
    bool present;
    int shown;
    bool feeds;
  };
  // The three cases are a scene without the control, one that has it but hides it, and one that
  // shows it. Being hidden blocks the devices only where the control is present.
  for (const Case& c : {Case{false, 0, true}, Case{true, 0, false}, Case{true, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.present << " " << c.shown);
    World world;
    auto& input = world.addService<InputService>();
    for (const auto control : {InputService::Control::Joystick, InputService::Control::SwipeArea}) {
      input.setControlPresent(control, c.present);
      for (int i = 0; i < c.shown; ++i) input.controlShown(control);
    }
    // Three kinds of source, one for each axis checked below: a key for Vertical, the right stick
    // for Mouse X and a scripted value for Horizontal. None of them may get past a hidden control.
    input.scripted().keyDown(Key::W);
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
  // A swipe of 5 reads as 1, so part of it is still waiting to be handed out. Hiding the area then
  // has to clear that rest at once, as no frame runs in between.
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
  // Runs a frame at normal speed, in which a swipe kept from the pause would show up on the axis.
  world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
}
