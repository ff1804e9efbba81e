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
// Keys and controller buttons go by the engine's names (Keys.h); SDL's codes stay inside.
// Events reach the service through handleEvent (the window's event listener, or a test); a
// frame's events are applied at the next beginFrame, so a key pressed and released between two
// frames still reads as pressed once. Pointers are in window pixels, y down. Touch and mouse
// both work everywhere: SDL is asked not to turn one into the other, and both become pointers.

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Service.h"
#include "platform/input/Keys.h"

union SDL_Event;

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

  // One SDL event (from the display's event listener, or a test of the engine); kept until
  // the next beginFrame.
  void handleEvent(const SDL_Event& event);

  // ---- what scripts read ----
  // The named axis in [-1, 1]; 0 for a name no source feeds.
  [[nodiscard]] float getAxis(std::string_view name) const;
  // Held now; went down this frame.
  [[nodiscard]] bool getKey(Key key) const { return keysDown_.test(static_cast<size_t>(key)); }
  [[nodiscard]] bool getKeyDown(Key key) const { return keysPressed_.test(static_cast<size_t>(key)); }
  // A controller button went down this frame.
  [[nodiscard]] bool getPadButtonDown(PadButton button) const { return padPressed_.test(static_cast<size_t>(button)); }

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
  // Events are kept as one line of text each (recordEvent's form), so a record needs no SDL.
  struct FrameInput {
    std::vector<std::string> events;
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
  // One recorded event line; false (nothing queued) when it names no event this build knows.
  bool replayEvent(const std::string& line);
  // The line form of an event ("key down 13 0", "finger up 9000 0.5 0.8 0 0", ...; empty for
  // window and device events, which a replay does not need), and whether a line is one.
  [[nodiscard]] static std::string recordEvent(const SDL_Event& event);
  [[nodiscard]] static bool isEventLine(const std::string& line);
  // The words of one record line, split at runs of white space: how event lines, and the run
  // record's other lines written beside them, are read.
  [[nodiscard]] static std::vector<std::string> words(const std::string& line);
  void setScriptedAxes(std::map<std::string, float, std::less<>> axes) { scriptedAxes_ = std::move(axes); }

  static constexpr float kStickDeadZone = 0.2f;    // stick travel ignored around the centre
  static constexpr float kWheelPerNotch = 0.1f;    // "Mouse ScrollWheel" per wheel notch

 private:
  // The controller's sticks, as the service keeps them.
  enum class Stick : std::uint8_t { LeftX, LeftY, RightX, RightY, Count };
  struct Sdl;  // SDL's side: events waiting for the next frame, open controllers

  // ---- Service: called by the World's frame only ----
  void beginFrame(World& world) override;
  // Hands out the swipe still owed, one axis unit at most per step.
  void fixedStep(World& world, float dt) override;

  void apply(const SDL_Event& event);
  Pointer& pointer(std::int64_t id);
  void pointerDown(std::int64_t id, glm::vec2 position);
  void pointerMove(std::int64_t id, glm::vec2 position);
  void pointerUp(std::int64_t id, glm::vec2 position);
  [[nodiscard]] float keyAxis(Key negative1, Key negative2, Key positive1, Key positive2) const;
  [[nodiscard]] float stick(Stick axis) const;

  std::unique_ptr<Sdl> sdl_;
  std::bitset<kKeyCount> keysDown_;
  std::bitset<kKeyCount> keysPressed_;        // went down this frame
  std::bitset<kPadButtonCount> padPressed_;   // controller buttons that went down this frame
  std::array<float, static_cast<size_t>(Stick::Count)> sticks_{};  // latest stick values, -1..1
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
