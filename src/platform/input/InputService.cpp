/*
 * Turns SDL events, on-screen controls and scripted values into per-frame key and pointer state
 * and named axes. Events wait in a queue until beginFrame clears last frame's edges and applies
 * them in arrival order, so what scripts read changes at one known point. The on-screen joystick
 * and swipe are written directly, and getAxis combines all sources at the moment it is asked.
 * Events can also be written as text lines and parsed back; replayed lines join the same queue, so
 * a replay runs through the same code as live input. Physics steps use up the stored swipe bit by
 * bit.
 */
#include "platform/input/InputService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlKeys.h"

namespace platform {

namespace {

// Applied to the keys alone, so a fully pushed stick still gives 1 while Shift is held.
constexpr float kWalkFraction = 0.5f;  // "Vertical" from W/S with Shift held: a walk, not a run

float clampAxis(float v) { return std::clamp(v, -1.0f, 1.0f); }

// The value of largest magnitude: sources never add up past what one of them asks.
float strongest(std::initializer_list<float> values) {
  // Starting from 0 with a strict comparison means no input gives 0 and a tie goes to the earlier
  // source: {1, -1} gives 1, while {0.5, -0.8} gives -0.8.
  float best = 0;
  for (float v : values) {
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return clampAxis(best);
}

// Nine significant digits are enough for a float to survive being written and read back unchanged,
// so a replay sees the recorded positions exactly.
std::string f9(float v) { return fmt::format("{:.9g}", v); }

// Writes the fields that parseEvent reads, in the same order; change both together or old and new
// records stop matching. Pressing the left button at (640, 360) on mouse 0 becomes "mouse down 1 0
// 640 360".
std::string eventLine(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: return fmt::format("key down {} {}", e.key.keysym.sym, e.key.repeat);
    case SDL_KEYUP: return fmt::format("key up {}", e.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return fmt::format("mouse {} {} {} {} {}", e.type == SDL_MOUSEBUTTONDOWN ? "down" : "up", e.button.button,
                         e.button.which, e.button.x, e.button.y);
    case SDL_MOUSEMOTION: return fmt::format("mouse motion {} {} {}", e.motion.which, e.motion.x, e.motion.y);
    case SDL_MOUSEWHEEL:
      return fmt::format("mouse wheel {} {} {}", e.wheel.y, f9(e.wheel.preciseY), e.wheel.direction);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return fmt::format("finger {} {} {} {} {} {}",
                         e.type == SDL_FINGERDOWN ? "down" : e.type == SDL_FINGERUP ? "up" : "move",
                         static_cast<std::int64_t>(e.tfinger.fingerId), f9(e.tfinger.x), f9(e.tfinger.y),
                         f9(e.tfinger.dx), f9(e.tfinger.dy));
    case SDL_CONTROLLERAXISMOTION: return fmt::format("pad axis {} {}", e.caxis.axis, e.caxis.value);
    case SDL_CONTROLLERBUTTONDOWN: return fmt::format("pad down {}", e.cbutton.button);
    case SDL_CONTROLLERBUTTONUP: return fmt::format("pad up {}", e.cbutton.button);
    default: return {};  // window and device events change nothing a replay needs
  }
}

// Parses one event from the words after the frame number; false when they name none.
bool parseEvent(const std::vector<std::string>& w, SDL_Event& e) {
  e = SDL_Event{};
  const auto n = w.size();
  // Numbers are read as 64 bits and narrowed by the caller: finger ids are 64-bit, and an unsigned
  // 32-bit mouse id such as 4294967295 would not fit an int.
  const auto i = [&](std::size_t k) { return std::stoll(w.at(k)); };
  const auto f = [&](std::size_t k) { return std::stof(w.at(k)); };
  if (w[0] == "key" && n >= 3) {
    e.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    if (w[1] != "down" && w[1] != "up") return false;
    e.key.keysym.sym = static_cast<SDL_Keycode>(i(2));
    e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    if (e.type == SDL_KEYDOWN) e.key.repeat = static_cast<Uint8>(i(3));
    return true;
  }
  if (w[0] == "mouse" && n >= 2) {
    if ((w[1] == "down" || w[1] == "up") && n == 6) {
      e.type = w[1] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = static_cast<Uint8>(i(2));
      // The mouse id is kept because apply uses it to drop mouse events that SDL made from
      // touches.
      e.button.which = static_cast<Uint32>(i(3));
      e.button.x = static_cast<Sint32>(i(4));
      e.button.y = static_cast<Sint32>(i(5));
      return true;
    }
    if (w[1] == "motion" && n == 5) {
      e.type = SDL_MOUSEMOTION;
      e.motion.which = static_cast<Uint32>(i(2));
      e.motion.x = static_cast<Sint32>(i(3));
      e.motion.y = static_cast<Sint32>(i(4));
      return true;
    }
    if (w[1] == "wheel" && n == 5) {
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = static_cast<Sint32>(i(2));
      e.wheel.preciseY = f(3);
      e.wheel.direction = static_cast<Uint32>(i(4));
      return true;
    }
    return false;
  }
  if (w[0] == "finger" && n == 7) {
    if (w[1] == "down") e.type = SDL_FINGERDOWN;
    else if (w[1] == "move") e.type = SDL_FINGERMOTION;
    else if (w[1] == "up") e.type = SDL_FINGERUP;
    else return false;
    // Finger positions stay fractions of the window, so a replay in a window of another size
    // presses the same relative place. Mouse lines hold window points and do not adapt in this
    // way.
    e.tfinger.fingerId = static_cast<SDL_FingerID>(i(2));
    e.tfinger.x = f(3);
    e.tfinger.y = f(4);
    e.tfinger.dx = f(5);
    e.tfinger.dy = f(6);
    return true;
  }
  if (w[0] == "pad" && n >= 3) {
    if (w[1] == "axis" && n == 4) {
      e.type = SDL_CONTROLLERAXISMOTION;
      e.caxis.axis = static_cast<Uint8>(i(2));
      e.caxis.value = static_cast<Sint16>(i(3));
      return true;
    }
    if (w[1] == "down" || w[1] == "up") {
      e.type = w[1] == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
      e.cbutton.button = static_cast<Uint8>(i(2));
      e.cbutton.state = e.type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      return true;
    }
  }
  return false;
}

}  // namespace

// Keeps SDL's types out of the header. The map is keyed by instance id because that is what a
// removal event carries.
struct InputService::Sdl {
  std::vector<SDL_Event> pending;                        // events since the last beginFrame
  std::map<SDL_JoystickID, SDL_GameController*> pads;    // open controllers by instance id
};

// ScriptedInput is handed this service while it is still being built. Members declared after
// scripted_, such as frame_ and keepFrameInput_, are not initialised yet, so its constructor must
// not use them.
InputService::InputService() : sdl_(std::make_unique<Sdl>()), scripted_(std::make_unique<ScriptedInput>(*this)) {
  // A finger is a finger and the mouse is the mouse: both become pointers of their own, so
  // neither may be synthesised from the other (that would press twice).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

InputService::~InputService() {
  // Pads are closed before the subsystem that owns them shuts down. The quit runs only after a
  // successful init, since SDL counts the two against each other.
  for (auto& [id, pad] : sdl_->pads) SDL_GameControllerClose(pad);
  if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Calling this again after success does nothing. After a failure the flag stays false, so a later
// call tries again and controller-added events are ignored until then.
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
  // Live events are dropped during a replay, while replayEvent writes to the queue directly and so
  // is not stopped by this test.
  if (!replaying_) sdl_->pending.push_back(event);
}

void InputService::notePress(std::string path) {
  // Dropped when nothing is being recorded; only beginFrame empties this list, and only while
  // recording, so it would otherwise grow for the whole run.
  if (keepFrameInput_) pressesPending_.push_back(std::move(path));
}

bool InputService::replayEvent(const std::string& line) {
  SDL_Event e;
  if (!parseEvent(words(line), e)) return false;
  // Queued like a live event: it takes effect at the next beginFrame and is recorded again if
  // recording is on.
  sdl_->pending.push_back(e);
  return true;
}

std::string InputService::recordEvent(const SDL_Event& event) { return eventLine(event); }

std::vector<std::string> InputService::words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool InputService::isEventLine(const std::string& line) {
  SDL_Event e;
  return parseEvent(words(line), e);
}

void InputService::beginFrame(World& world) {
  // Only the one-frame state is cleared here. keysDown_ and sticks_ carry over, because SDL
  // reports changes and a held key sends no new press.
  keysPressed_.reset();
  padPressed_.reset();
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
  // Swapping leaves the queue empty before anything is applied, so an event is handled once and
  // later arrivals wait for the next frame.
  events.swap(sdl_->pending);
  for (const SDL_Event& e : events) apply(e);
  if (keepFrameInput_) {
    frame_.events.clear();
    for (const SDL_Event& e : events) {
      if (std::string line = eventLine(e); !line.empty()) frame_.events.push_back(std::move(line));
    }
    // The axes are copied as they stand at the start of the frame, so a value set later in the
    // frame is recorded with the next one.
    frame_.axes = scriptedAxes_;
    frame_.presses.clear();
    // frame_.presses was just cleared, so the swap also leaves the pending list empty for the
    // coming frame.
    frame_.presses.swap(pressesPending_);
  }
}

void InputService::apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // Auto-repeat is ignored, otherwise a held key would read as newly pressed again and again.
      if (const auto key = detail::keyFromSdl(e.key.keysym.sym); key && e.key.repeat == 0) {
        keysDown_.set(static_cast<size_t>(*key));
        keysPressed_.set(static_cast<size_t>(*key));
      }
      break;
    case SDL_KEYUP:
      // keysPressed_ is left alone, so a tap that starts and ends between two frames still shows
      // through getKeyDown although getKey is already false.
      if (const auto key = detail::keyFromSdl(e.key.keysym.sym)) keysDown_.reset(static_cast<size_t>(*key));
      break;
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
      // The precise value keeps fractions of a notch; the whole-number one is used when it is
      // zero. One flipped notch of 1 adds -0.1, and several events in a frame add up.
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
          // An added event carries a device index, a removed event an instance id, so the pad is
          // stored under the id its removal will look up.
          sdl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          log::info("game controller connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = sdl_->pads.find(e.cdevice.which); it != sdl_->pads.end()) {
        SDL_GameControllerClose(it->second);
        sdl_->pads.erase(it);
        sticks_.fill(0);  // a stick held on the lost pad must not stay deflected
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The raw range is lopsided: -32768 / 32767 falls just below -1, so the low end is clamped.
      // All pads write to the same four values, and the latest event wins.
      const float value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: sticks_[static_cast<size_t>(Stick::LeftX)] = value; break;
        case SDL_CONTROLLER_AXIS_LEFTY: sticks_[static_cast<size_t>(Stick::LeftY)] = value; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: sticks_[static_cast<size_t>(Stick::RightX)] = value; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: sticks_[static_cast<size_t>(Stick::RightY)] = value; break;
        default: break;  // the triggers feed no axis
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      // Only the press is kept; button releases fall to the default case, so held pad buttons are
      // not tracked.
      if (const auto button = detail::padButtonFromSdl(e.cbutton.button)) padPressed_.set(static_cast<size_t>(*button));
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) wheel_ += kWheelPerNotch;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) wheel_ -= kWheelPerNotch;
      break;
    default: break;
  }
}

// Matches only pointers that are still down. A finger released and pressed again within one frame
// therefore gets a second entry, and the release stays visible to the UI. The returned reference
// lasts only until pointers_ next changes size.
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
  // A finger at (0.5, 0.25) in a 1920 by 1080 window lands at (960, 270); a mouse x of 400 points
  // at scale 2 becomes 800 pixels.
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
  // Several moves in one frame accumulate, so delta covers the whole path since the frame began.
  it->delta += position - it->position;
  it->position = position;
}

void InputService::pointerUp(std::int64_t id, glm::vec2 position) {
  position *= id != kMousePointer ? windowSize_ : mouseScale_;
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id && p.down; });
  if (it == pointers_.end()) return;
  it->delta += position - it->position;
  it->position = position;
  // The entry stays in the list for this frame so the UI can see the release; the next beginFrame
  // removes it. A quick tap can have pressed and released both set with down false.
  it->down = false;
  it->released = true;
}

// Two keys for the same direction count once, and opposite directions cancel: A with Left gives
// -1, A with D gives 0.
float InputService::keyAxis(Key negative1, Key negative2, Key positive1, Key positive2) const {
  float v = 0;
  if (getKey(negative1) || getKey(negative2)) v -= 1;
  if (getKey(positive1) || getKey(positive2)) v += 1;
  return v;
}

float InputService::stick(Stick axis) const {
  const float v = sticks_[static_cast<size_t>(axis)];
  if (std::fabs(v) < kStickDeadZone) return 0;
  // Rescale past the dead zone so the stick still reaches ±1.
  const float sign = v < 0 ? -1.0f : 1.0f;
  // With a dead zone of 0.2, a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and the output grows
  // smoothly from 0 at the edge of the zone.
  return sign * (std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone);
}

void InputService::fixedStep(World& /*world*/, float /*dt*/) {
  // Takes off the same clamped amount that getAxis reports for the swipe. An x of 2.5 shrinks to
  // 1.5, then 0.5, then 0 over three steps; each direction is treated separately.
  swipe_ -= glm::clamp(swipe_, glm::vec2(-1), glm::vec2(1));
}

void InputService::setControlPresent(Control control, bool present) {
  controls_[static_cast<int>(control)].present = present;
}

void InputService::controlShown(Control control) {
  ControlState& c = controls_[static_cast<int>(control)];
  // A shown control proves there is one, so present is set even if setControlPresent has not been
  // called yet.
  c.present = true;
  ++c.shown;
}

void InputService::controlHidden(Control control) {
  ControlState& c = controls_[static_cast<int>(control)];
  // Never goes below zero: after a hide without a matching show, one show is still enough to let
  // the devices in again.
  c.shown = std::max(0, c.shown - 1);
  // A swipe still being handed out ends with the swipe area.
  if (control == Control::SwipeArea && c.shown == 0) swipe_ = glm::vec2(0);
}

bool InputService::devicesFeed(Control control) const {
  const ControlState& c = controls_[static_cast<int>(control)];
  // With no such control in the scene devices always feed the axes; with one present, at least one
  // must be in view.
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
    // Only keys, sticks and scripted values pass through this gate. joystick_ and swipe_ come from
    // the on-screen controls themselves and are used as they are.
    const auto device = [devices](float v) { return devices ? v : 0.0f; };
    if (name == "Horizontal") {
      return strongest({device(keyAxis(Key::A, Key::Left, Key::D, Key::Right)), device(stick(Stick::LeftX)),
                        joystick_.x, device(scripted)});
    }
    if (name == "Vertical") {
      float keys = keyAxis(Key::S, Key::Down, Key::W, Key::Up);
      if (getKey(Key::LeftShift) || getKey(Key::RightShift)) keys *= kWalkFraction;
      // SDL's stick y grows downwards; forward is up.
      return strongest({device(keys), device(-stick(Stick::LeftY)), joystick_.y, device(scripted)});
    }
    if (name == "Mouse X") return strongest({swipe_.x, device(stick(Stick::RightX)), device(scripted)});
    return strongest({swipe_.y, device(-stick(Stick::RightY)), device(scripted)});
  }
  // The wheel belongs to no on-screen control, so it is never gated. Twelve notches in one frame
  // add up to 1.2 and are returned as 1.
  if (name == "Mouse ScrollWheel") return strongest({wheel_, scripted});
  // Any other name has only a scripted value, or 0 without one. The clamp matters because
  // setScriptedAxes stores its map unchecked.
  return clampAxis(scripted);
}

}  // namespace platform
