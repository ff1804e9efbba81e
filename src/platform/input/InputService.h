#pragma once
// The player's input as the game's scripts see it: named virtual axes in [-1, 1] and the
// pointers (mouse and fingers) that the UI routes to its widgets.
//
// Axes and what feeds them (the largest magnitude wins, so no source can push past ±1):
//   "Horizontal"        A/D, Left/Right arrows, left controller stick, the on-screen joystick
//   "Vertical"          W/S, Up/Down arrows (Shift held: half, a walk), left stick, joystick
//   "Mouse X", "Mouse Y" the swipe area (a finger or the mouse dragged over it), right stick
//   "Mouse ScrollWheel" the mouse wheel (0.1 a notch), controller shoulder buttons
// Scripted values (ScriptedInput) take part like any other source.
//
// Keyboard, controllers and scripted values stand in for the on-screen controls, so they act
// only where a player's finger could: the movement axes ("Horizontal", "Vertical") take them
// only while an on-screen joystick is shown, the look axes ("Mouse X", "Mouse Y") only while a
// swipe area is shown. Whatever hides the controls (a start panel not yet closed, a tutorial
// step, an end-of-level sequence) therefore stops every device with them. A scene that has no
// such control at all (a test scene, a gallery) lets the devices steer directly.
//
// Events reach the service through handleEvent (the window's event listener, or a test); a
// frame's events are applied at the next beginFrame, so a key pressed and released between two
// frames still reads as pressed once. Pointers are in window pixels, y down. Touch and mouse
// both work everywhere: SDL is asked not to turn one into the other, and both become pointers.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Service.h"

namespace platform {

class ScriptedInput;

class InputService : public Service {
 public:
  static constexpr std::int64_t kMousePointer = -1;  // pointer id of the mouse's left button

  // One finger, or the mouse with its left button, from press to release.
  struct Pointer {
    std::int64_t id = 0;
    glm::vec2 position{0};   // window pixels, y down
    glm::vec2 delta{0};      // moved since the last frame, window pixels
    bool down = false;       // held now
    bool pressed = false;    // went down this frame
    bool released = false;   // went up this frame (kept one frame with down false)
  };

  InputService();
  ~InputService() override;

  // Opens SDL's game-controller subsystem and any pads already plugged in (a windowed run).
  void openControllers();

  // One SDL event; kept until the next beginFrame.
  void handleEvent(const SDL_Event& event);
  void beginFrame(World& world) override;

  // ---- what scripts read ----
  // The named axis in [-1, 1]; 0 for a name no source feeds.
  [[nodiscard]] float getAxis(std::string_view name) const;
  [[nodiscard]] bool getKey(SDL_Keycode key) const { return keysDown_.count(key) != 0; }
  [[nodiscard]] bool getKeyDown(SDL_Keycode key) const { return keysPressed_.count(key) != 0; }
  [[nodiscard]] bool getPadButtonDown(SDL_GameControllerButton button) const {
    return padPressed_.count(button) != 0;
  }

  // ---- pointers, for the UI ----
  [[nodiscard]] const std::vector<Pointer>& pointers() const { return pointers_; }
  // Window size in pixels: turns finger positions (0..1) into pixels.
  void setWindowSize(glm::vec2 pixels) { windowSize_ = pixels; }
  [[nodiscard]] glm::vec2 windowSize() const { return windowSize_; }
  // Drawable pixels per window point: SDL reports the mouse in points, which differ from
  // pixels on high-density screens.
  void setMouseScale(glm::vec2 pixelsPerPoint) { mouseScale_ = pixelsPerPoint; }

  // ---- sources written by the on-screen controls ----
  // The joystick's deflection, each in [-1, 1]; zero when released.
  void setJoystick(glm::vec2 value) { joystick_ = value; }
  // A swipe, in axis units (already scaled by the swipe area's sensitivity). What it asks for
  // is handed out over the coming physics steps, at most one axis unit (a full deflection) per
  // step: a quick flick turns as far as a slow drag of the same length, and a frame without a
  // physics step loses nothing.
  void addSwipe(glm::vec2 amount) { swipe_ += amount; }
  void fixedStep(World& world, float dt) override;

  // Which on-screen control a group of axes belongs to.
  enum class Control : std::uint8_t { Joystick, SwipeArea };
  // The live scenes hold a control of this kind, shown or not (set when a scene goes live).
  void setControlPresent(Control control, bool present);
  // One control of this kind came into view, or went out of it (its onEnable / onDisable).
  void controlShown(Control control);
  void controlHidden(Control control);
  // Keyboard, controllers and scripted values feed this control's axes now.
  [[nodiscard]] bool devicesFeed(Control control) const;

  // The scripted source (tests, autoplay): axis values it holds, events it injects.
  [[nodiscard]] ScriptedInput& scripted() { return *scripted_; }
  void setScriptedAxis(const std::string& name, float value);
  void clearScriptedAxes() { scriptedAxes_.clear(); }

  // ---- recording and replaying a run ----
  // Everything that reached the game in one frame: the events applied at its start, the
  // scripted axes held through it, and the buttons pressed by path since the frame before
  // (notePress). Together with the frame's length this is the whole of a run's input.
  struct FrameInput {
    std::vector<SDL_Event> events;
    std::map<std::string, float, std::less<>> axes;
    std::vector<std::string> presses;
  };
  // Keeps each frame's input for a recorder to read after the frame (off: nothing is kept).
  void keepFrameInput(bool keep) { keepFrameInput_ = keep; }
  [[nodiscard]] const FrameInput& frameInput() const { return frame_; }
  // A button pressed by its object path from outside the UI's pointers (--press, input
  // scripts, the autoplay bot, a replay), told here so a record holds it.
  void notePress(std::string path);
  // While replaying, window and device events are ignored: the record's own arrive through
  // replayEvent and the record's axes through setScriptedAxes.
  void setReplaying(bool replaying) { replaying_ = replaying; }
  void replayEvent(const SDL_Event& event) { pending_.push_back(event); }
  void setScriptedAxes(std::map<std::string, float, std::less<>> axes) { scriptedAxes_ = std::move(axes); }

  static constexpr float kStickDeadZone = 0.2f;    // stick travel ignored around the centre
  static constexpr float kWheelPerNotch = 0.1f;    // "Mouse ScrollWheel" per wheel notch

 private:
  void apply(const SDL_Event& event);
  Pointer& pointer(std::int64_t id);
  void pointerDown(std::int64_t id, glm::vec2 position);
  void pointerMove(std::int64_t id, glm::vec2 position);
  void pointerUp(std::int64_t id, glm::vec2 position);
  [[nodiscard]] float keyAxis(SDL_Keycode negative1, SDL_Keycode negative2, SDL_Keycode positive1,
                              SDL_Keycode positive2) const;
  [[nodiscard]] float stick(SDL_GameControllerAxis axis) const;

  std::vector<SDL_Event> pending_;            // events since the last beginFrame
  std::set<SDL_Keycode> keysDown_;
  std::set<SDL_Keycode> keysPressed_;         // went down this frame
  std::set<int> padPressed_;                  // controller buttons that went down this frame
  std::map<SDL_JoystickID, SDL_GameController*> pads_;  // open controllers by instance id
  std::map<int, float> padAxes_;              // latest value of each controller axis, -1..1
  std::vector<Pointer> pointers_;
  glm::vec2 windowSize_{1920, 1080};
  glm::vec2 mouseScale_{1, 1};
  glm::vec2 joystick_{0};
  glm::vec2 swipe_{0};                        // swipe still to hand out, axis units
  struct ControlState {
    bool present = false;  // the live scenes hold one
    int shown = 0;         // how many are in view now
  };
  ControlState controls_[2];                  // by Control
  float wheel_ = 0;                           // this frame's wheel, axis units
  std::map<std::string, float, std::less<>> scriptedAxes_;
  std::unique_ptr<ScriptedInput> scripted_;
  bool controllersOpen_ = false;
  bool keepFrameInput_ = false;
  bool replaying_ = false;
  FrameInput frame_;                          // the last frame's input, when kept
  std::vector<std::string> pressesPending_;   // noted since the last beginFrame
};

}  // namespace platform
