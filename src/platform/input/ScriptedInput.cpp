/*
 * Plays input by building SDL events and passing them straight to the input service's handleEvent;
 * keys, controller buttons, sticks and fingers all take that route. Held axis values skip the
 * events and go to the service by name. The down, up and move methods differ only in the event
 * type they give a shared private helper, and the finger calls also share last_, from which motion
 * deltas are taken.
 */
#include "platform/input/ScriptedInput.h"

#include <SDL.h>

#include "platform/input/InputService.h"
#include "platform/input/SdlKeys.h"

namespace platform {

void ScriptedInput::holdAxis(const std::string& name, float value) { input_->setScriptedAxis(name, value); }
void ScriptedInput::releaseAxes() { input_->clearScriptedAxes(); }

void ScriptedInput::key(std::uint32_t type, Key k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = detail::sdlKeycode(k);
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  input_->handleEvent(e);
}

void ScriptedInput::keyDown(Key k) { key(SDL_KEYDOWN, k); }
void ScriptedInput::keyUp(Key k) { key(SDL_KEYUP, k); }

void ScriptedInput::padButton(std::uint32_t type, PadButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = static_cast<Uint8>(detail::sdlPadButton(button));
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  input_->handleEvent(e);
}

void ScriptedInput::padButtonDown(PadButton button) { padButton(SDL_CONTROLLERBUTTONDOWN, button); }
void ScriptedInput::padButtonUp(PadButton button) { padButton(SDL_CONTROLLERBUTTONUP, button); }

void ScriptedInput::padStick(Stick stick, glm::vec2 value) {
  const bool left = stick == Stick::Left;
  const auto axis = [&](SDL_GameControllerAxis which, float v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(which);
    // SDL reports an axis as a signed 16-bit number: 0.5 becomes 16383 and -1 becomes -32767.
    // Without the clamp, 1.5 would give 49150, which does not fit.
    e.caxis.value = static_cast<Sint16>(glm::clamp(v, -1.0f, 1.0f) * 32767);
    input_->handleEvent(e);
  };
  axis(left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, value.x);
  axis(left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, -value.y);  // SDL's y grows down
}

void ScriptedInput::finger(std::uint32_t type, std::int64_t fingerId, glm::vec2 pixel) {
  const glm::vec2 size = input_->windowSize();
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = fingerId;
  // SDL gives finger positions as fractions of the window: pixel 960 in a window 1920 wide becomes
  // 0.5.
  e.tfinger.x = pixel.x / size.x;
  e.tfinger.y = pixel.y / size.y;
  e.tfinger.dx = (pixel.x - last_.x) / size.x;
  e.tfinger.dy = (pixel.y - last_.y) / size.y;
  // Stored only after the deltas are worked out; set earlier, it would make them zero.
  last_ = pixel;
  input_->handleEvent(e);
}

void ScriptedInput::fingerDown(std::int64_t fingerId, glm::vec2 pixel) { finger(SDL_FINGERDOWN, fingerId, pixel); }
void ScriptedInput::fingerMove(std::int64_t fingerId, glm::vec2 pixel) { finger(SDL_FINGERMOTION, fingerId, pixel); }
void ScriptedInput::fingerUp(std::int64_t fingerId, glm::vec2 pixel) { finger(SDL_FINGERUP, fingerId, pixel); }

void ScriptedInput::tap(glm::vec2 pixel) {
  constexpr std::int64_t kTapFinger = 9000;  // apart from the fingers a test holds
  fingerDown(kTapFinger, pixel);
  fingerUp(kTapFinger, pixel);
}

}  // namespace platform
