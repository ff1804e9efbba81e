#pragma once
// A scripted player: tests and the autoplay bot drive the game through it exactly as a player
// does. Keys and pointers become the same SDL events a window delivers (so they reach buttons,
// the joystick and the swipe area through the UI), and axis values can be held directly.
//
//   auto& bot = world.service<InputService>()->scripted();
//   bot.holdAxis("Vertical", 1);            // walk forward
//   bot.tap({960, 900});                    // press what is under that window pixel
//   bot.keyDown(SDLK_SPACE); ... bot.keyUp(SDLK_SPACE);

#include <SDL.h>

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace platform {

class InputService;

class ScriptedInput {
 public:
  explicit ScriptedInput(InputService& input) : input_(&input) {}

  void holdAxis(const std::string& name, float value);
  void releaseAxes();

  void keyDown(SDL_Keycode key);
  void keyUp(SDL_Keycode key);
  // A game controller's button, as if from the first controller.
  void padButtonDown(SDL_GameControllerButton button);
  void padButtonUp(SDL_GameControllerButton button);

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
  void finger(Uint32 type, std::int64_t finger, glm::vec2 pixel);
  void key(Uint32 type, SDL_Keycode key);
  void padButton(Uint32 type, SDL_GameControllerButton button);

  InputService* input_;
  glm::vec2 last_{0};  // last finger position, for the motion delta
};

}  // namespace platform
