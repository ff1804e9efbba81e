#pragma once
// The user-interface widgets the game's scripts talk to: text labels, images with a fill
// fraction and a replaceable picture, buttons that can refuse input, sliders and text fields.
//
// These components hold the widget's state and its behaviour (a press, a value change); the UI
// service lays them out (RectTransform), routes presses to them and draws them. A script sets
// `text`, `fillAmount` or `interactable` and the next frame shows it.
//
// Sizes are reference pixels of the canvas (1920×1080 unless the canvas says otherwise);
// colours are RGBA 0..1.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Keys.h"

namespace platform {

// Where text sits in its rectangle.
enum class TextAlignment : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
std::span<const std::pair<std::string_view, TextAlignment>> enumNames(TextAlignment);

// How a filled image shows its fraction.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
std::span<const std::pair<std::string_view, FillMethod>> enumNames(FillMethod);

// Which way a slider's value grows.
enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
std::span<const std::pair<std::string_view, SliderDirection>> enumNames(SliderDirection);

// A text label.
class Text : public Component {
 public:
  std::string text;                 // UTF-8
  float fontSize = 24;              // reference pixels
  glm::vec4 color{1, 1, 1, 1};
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool outline = false;             // a dark rim, for labels over the 3D scene
};

// A picture, drawn whole or filled to a fraction (a cooldown sweep, a stamina bar).
class Image : public Component {
 public:
  std::string sprite;               // picture name (content/ui/pictures/<name>.json), empty: a plain colour
  glm::vec4 color{1, 1, 1, 1};      // tint of the picture, or the plain colour
  float fillAmount = 1;             // 0..1 shown; values outside are clamped when drawn
  bool filled = false;              // draw only fillAmount of it
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;               // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
                                    // Radial360: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  float cornerRadius = 0;           // rounded corners of a plain colour, reference pixels; half
                                    // the size or more makes a disc (radial fills sweep the disc)
  bool raycastTarget = true;        // stops presses from reaching what lies beneath

  void setSprite(std::string name) { sprite = std::move(name); }
  void setFillAmount(float amount) { fillAmount = amount; }
};

// A button: a press calls onClick, unless the button does not accept presses now. It tints the
// image on its own object (normal, pressed, refused looks) and may answer a key or a controller
// button, whose name it shows in a corner.
class Button : public Component {
 public:
  bool interactable = true;         // false: greyed out, presses ignored
  SceneEvent onClick;
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 pressedColor{0.75f, 0.75f, 0.75f, 1};
  glm::vec4 disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
  std::string pressedSprite;        // picture while held down; empty: the image's own
  std::optional<Key> shortcut;      // the key that presses it (content: "Space", "J", "Escape")
  std::optional<PadButton> padButton;  // the controller button (content: "a", "start")
  bool showShortcut = true;         // print the key's name on the button

  bool held = false;                // a pointer is down on it now (drawn pressed); set by the UI

  // A press from the player (or a test or bot): true when it was accepted.
  bool press();
  // The same, as a bound operation (one button forwarding to another).
  void pressFromContent() { (void)press(); }
  void setInteractable(bool value) { interactable = value; }
  // The tint for the current state.
  [[nodiscard]] glm::vec4 currentColor() const;
};

// A slider between minValue and maxValue. Its track, fill and handle are drawn in its rectangle.
class Slider : public Component {
 public:
  Slider();

  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool interactable = true;
  SceneEvent onValueChanged;        // raised with the new value (bound float operations get it)
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;        // values snap to whole numbers
  glm::vec4 trackColor{0.15f, 0.15f, 0.15f, 0.85f};
  glm::vec4 fillColor{0.95f, 0.6f, 0.15f, 1};
  glm::vec4 handleColor{1, 1, 1, 1};
  bool showHandle = true;           // false for a progress bar

  // Sets the value, clamped to the range; calls onValueChanged when it changed.
  void setValue(float newValue);
  // Sets the value without calling onValueChanged (a script loading saved settings).
  void setValueWithoutNotify(float newValue);
  // The value as a fraction 0..1 of the range.
  [[nodiscard]] float normalizedValue() const;
  // Sets the value from a fraction 0..1 of the range (a drag), notifying.
  void setNormalizedValue(float fraction);
};

// A single-line text field. Text is UTF-8; the limit counts characters, not bytes.
class InputField : public Component {
 public:
  InputField();

  std::string text;
  int characterLimit = 0;           // 0: no limit
  bool interactable = true;
  SceneEvent onValueChanged;        // raised with the new text
  SceneEvent onEndEdit;             // the player finished editing (Enter, or focus left), with the text
  std::string placeholder;          // shown greyed while the text is empty
  float fontSize = 32;
  glm::vec4 textColor{0.1f, 0.1f, 0.1f, 1};
  glm::vec4 placeholderColor{0.45f, 0.45f, 0.45f, 1};
  glm::vec4 backgroundColor{1, 1, 1, 0.95f};

  bool focused = false;             // receiving the keyboard now; set by the UI

  // Text typed by the player: drops bytes that are not UTF-8, applies the limit and calls
  // onValueChanged when the text changed.
  void setText(const std::string& newText);
  void endEdit() { onEndEdit.invoke(text); }
};

// The number of UTF-8 characters in text (each byte that starts no character counts as none).
size_t utf8Length(std::string_view text);
// text without malformed sequences, cut to at most maxCharacters characters (0: no limit).
std::string utf8Clean(std::string_view text, size_t maxCharacters);

void registerWidgets(TypeRegistry& registry);

// A key or controller button in content: its name (Keys.h), any case; "" or null for none.
template <>
struct FieldCodec<std::optional<Key>> {
  static void read(const Json& j, std::optional<Key>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::optional<PadButton>> {
  static void read(const Json& j, std::optional<PadButton>& out, LoadContext& ctx);
};

}  // namespace platform
