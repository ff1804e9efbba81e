#include "platform/input/InputService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"

namespace platform {

namespace {

constexpr float kWalkFraction = 0.5f;  // "Vertical" from W/S with Shift held: a walk, not a run

float clampAxis(float v) { return std::clamp(v, -1.0f, 1.0f); }

// The value of largest magnitude: sources never add up past what one of them asks.
float strongest(std::initializer_list<float> values) {
  float best = 0;
  for (float v : values) {
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return clampAxis(best);
}

}  // namespace

InputService::InputService() : scripted_(std::make_unique<ScriptedInput>(*this)) {
  // A finger is a finger and the mouse is the mouse: both become pointers of their own, so
  // neither may be synthesised from the other (that would press twice).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

InputService::~InputService() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputService::openControllers() {
  if (controllersOpen_) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::warn("game controllers unavailable: {}", SDL_GetError());
    return;
  }
  controllersOpen_ = true;
  // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events too, so hot-plug and
  // start-up take the same path.
}

void InputService::handleEvent(const SDL_Event& event) {
  if (!replaying_) pending_.push_back(event);
}

void InputService::notePress(std::string path) {
  if (keepFrameInput_) pressesPending_.push_back(std::move(path));
}

void InputService::beginFrame(World& world) {
  keysPressed_.clear();
  padPressed_.clear();
  wheel_ = 0;
  // Nothing turns in a paused game: a swipe then is not kept for later.
  if (world.time().timeScale == 0) swipe_ = glm::vec2(0);
  // Pointers released last frame are gone; the rest start the frame without edges.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
  for (Pointer& p : pointers_) {
    p.pressed = false;
    p.released = false;
    p.delta = glm::vec2(0);
  }
  std::vector<SDL_Event> events;
  events.swap(pending_);
  for (const SDL_Event& e : events) apply(e);
  if (keepFrameInput_) {
    frame_.events = std::move(events);
    frame_.axes = scriptedAxes_;
    frame_.presses.clear();
    frame_.presses.swap(pressesPending_);
  }
}

void InputService::apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.repeat == 0) {
        keysDown_.insert(e.key.keysym.sym);
        keysPressed_.insert(e.key.keysym.sym);
      }
      break;
    case SDL_KEYUP: keysDown_.erase(e.key.keysym.sym); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        pointerDown(kMousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        pointerUp(kMousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        pointerMove(kMousePointer, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      }
      break;
    case SDL_MOUSEWHEEL: {
      const float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      wheel_ += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches) * kWheelPerNotch;
      break;
    }
    case SDL_FINGERDOWN: pointerDown(static_cast<std::int64_t>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y}); break;
    case SDL_FINGERMOTION: pointerMove(static_cast<std::int64_t>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y}); break;
    case SDL_FINGERUP: pointerUp(static_cast<std::int64_t>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y}); break;
    case SDL_CONTROLLERDEVICEADDED:
      if (controllersOpen_) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          log::info("game controller connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        padAxes_.clear();  // a stick held on the lost pad must not stay deflected
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      padAxes_[e.caxis.axis] = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      padPressed_.insert(e.cbutton.button);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) wheel_ += kWheelPerNotch;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) wheel_ -= kWheelPerNotch;
      break;
    default: break;
  }
}

InputService::Pointer& InputService::pointer(std::int64_t id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id && p.down; });
  if (it != pointers_.end()) return *it;
  Pointer p;
  p.id = id;
  pointers_.push_back(p);
  return pointers_.back();
}

// Finger positions arrive as 0..1 of the window; the mouse's in window points.
void InputService::pointerDown(std::int64_t id, glm::vec2 position) {
  position *= id != kMousePointer ? windowSize_ : mouseScale_;
  Pointer& p = pointer(id);
  p.position = position;
  p.down = true;
  p.pressed = true;
}

void InputService::pointerMove(std::int64_t id, glm::vec2 position) {
  position *= id != kMousePointer ? windowSize_ : mouseScale_;
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id && p.down; });
  if (it == pointers_.end()) return;  // the mouse moving with no button held is no pointer
  it->delta += position - it->position;
  it->position = position;
}

void InputService::pointerUp(std::int64_t id, glm::vec2 position) {
  position *= id != kMousePointer ? windowSize_ : mouseScale_;
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id && p.down; });
  if (it == pointers_.end()) return;
  it->delta += position - it->position;
  it->position = position;
  it->down = false;
  it->released = true;
}

float InputService::keyAxis(SDL_Keycode negative1, SDL_Keycode negative2, SDL_Keycode positive1,
                            SDL_Keycode positive2) const {
  float v = 0;
  if (getKey(negative1) || getKey(negative2)) v -= 1;
  if (getKey(positive1) || getKey(positive2)) v += 1;
  return v;
}

float InputService::stick(SDL_GameControllerAxis axis) const {
  auto it = padAxes_.find(axis);
  if (it == padAxes_.end() || std::fabs(it->second) < kStickDeadZone) return 0;
  // Rescale past the dead zone so the stick still reaches ±1.
  const float sign = it->second < 0 ? -1.0f : 1.0f;
  return sign * (std::fabs(it->second) - kStickDeadZone) / (1 - kStickDeadZone);
}

void InputService::fixedStep(World& /*world*/, float /*dt*/) {
  swipe_ -= glm::clamp(swipe_, glm::vec2(-1), glm::vec2(1));
}

void InputService::setControlPresent(Control control, bool present) {
  controls_[static_cast<int>(control)].present = present;
}

void InputService::controlShown(Control control) {
  ControlState& c = controls_[static_cast<int>(control)];
  c.present = true;
  ++c.shown;
}

void InputService::controlHidden(Control control) {
  ControlState& c = controls_[static_cast<int>(control)];
  c.shown = std::max(0, c.shown - 1);
  // A swipe still being handed out ends with the swipe area.
  if (control == Control::SwipeArea && c.shown == 0) swipe_ = glm::vec2(0);
}

bool InputService::devicesFeed(Control control) const {
  const ControlState& c = controls_[static_cast<int>(control)];
  return !c.present || c.shown > 0;
}

void InputService::setScriptedAxis(const std::string& name, float value) { scriptedAxes_[name] = clampAxis(value); }

float InputService::getAxis(std::string_view name) const {
  float scripted = 0;
  if (auto it = scriptedAxes_.find(name); it != scriptedAxes_.end()) scripted = it->second;
  const bool moving = name == "Horizontal" || name == "Vertical";
  const bool looking = name == "Mouse X" || name == "Mouse Y";
  if (moving || looking) {
    // Devices stand in for the on-screen control that owns the axis: only while it is shown.
    const bool devices = devicesFeed(moving ? Control::Joystick : Control::SwipeArea);
    const auto device = [devices](float v) { return devices ? v : 0.0f; };
    if (name == "Horizontal") {
      return strongest({device(keyAxis(SDLK_a, SDLK_LEFT, SDLK_d, SDLK_RIGHT)),
                        device(stick(SDL_CONTROLLER_AXIS_LEFTX)), joystick_.x, device(scripted)});
    }
    if (name == "Vertical") {
      float keys = keyAxis(SDLK_s, SDLK_DOWN, SDLK_w, SDLK_UP);
      if (getKey(SDLK_LSHIFT) || getKey(SDLK_RSHIFT)) keys *= kWalkFraction;
      // SDL's stick y grows downwards; forward is up.
      return strongest({device(keys), device(-stick(SDL_CONTROLLER_AXIS_LEFTY)), joystick_.y, device(scripted)});
    }
    if (name == "Mouse X") return strongest({swipe_.x, device(stick(SDL_CONTROLLER_AXIS_RIGHTX)), device(scripted)});
    return strongest({swipe_.y, device(-stick(SDL_CONTROLLER_AXIS_RIGHTY)), device(scripted)});
  }
  if (name == "Mouse ScrollWheel") return strongest({wheel_, scripted});
  return clampAxis(scripted);
}

}  // namespace platform
