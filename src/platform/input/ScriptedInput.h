#pragma once
// A scripted player: tests and the autoplay bot drive the game through it exactly as a player
// does. Keys and pointers become the same SDL events a window delivers (so they reach buttons,
// the joystick and the swipe area through the UI), and axis values can be held directly.
//
//   auto& bot = world.service<InputService>()->scripted();
//   bot.holdAxis("Vertical", 1);            // walk forward
//   bot.tap({960, 900});                    // press what is under that window pixel
//   bot.keyDown(Key::Space); ... bot.keyUp(Key::Space);

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/input/Keys.h"

namespace platform {

class InputService;

class ScriptedInput {
 public:
  explicit ScriptedInput(InputService& input) : input_(&input) {}

  void holdAxis(const std::string& name, float value);
  void releaseAxes();

  void keyDown(Key key);
  void keyUp(Key key);
  // A game controller's button, as if from the first controller.
  void padButtonDown(PadButton button);
  void padButtonUp(PadButton button);

  // A game controller's stick held at a deflection (x right, y up, each -1..1), as the pad's
  // own motion events would report it.
  enum class Stick : std::uint8_t { Left, Right };
  void padStick(Stick stick, glm::vec2 value);

  // A finger (id ≥ 0) at a window pixel. Moves and releases apply at the next frame, like
  // real events.
  void fingerDown(std::int64_t finger, glm::vec2 pixel);
  void fingerMove(std::int64_t finger, glm::vec2 pixel);
  void fingerUp(std::int64_t finger, glm::vec2 pixel);
  // Press and release in one frame at a window pixel.
  void tap(glm::vec2 pixel);

 private:
  void finger(std::uint32_t type, std::int64_t finger, glm::vec2 pixel);  // type: an SDL event type
  void key(std::uint32_t type, Key key);
  void padButton(std::uint32_t type, PadButton button);

  InputService* input_;
  glm::vec2 last_{0};  // last finger position, for the motion delta
};

}  // namespace platform
