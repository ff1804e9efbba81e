#pragma once
// The user-interface widgets the game's scripts talk to: text labels, images with a fill
// fraction and a replaceable picture, buttons that can refuse input, sliders and text fields.
//
// These components hold the widget's state and its behaviour (a press, a value change); the UI
// service draws them and feeds them pointer and keyboard input. A script sets `text`, `fillAmount`
// or `interactable` and the next frame shows it.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace platform {

class TypeRegistry;

// A text label.
class Text : public Component {
 public:
  std::string text;
  float fontSize = 24;              // reference pixels (at the 1280×720 reference resolution)
  glm::vec4 color{1, 1, 1, 1};      // RGBA, 0..1
};

// A picture, drawn whole or filled to a fraction (a cooldown sweep, a stamina bar).
class Image : public Component {
 public:
  std::string sprite;               // picture name under content/ui/, empty for a plain colour
  glm::vec4 color{1, 1, 1, 1};
  float fillAmount = 1;             // 0..1 shown; values past 1 show full
  bool filled = false;              // draw only fillAmount of it
};

// A button: a press calls onClick, unless the button does not accept presses now.
class Button : public Component {
 public:
  bool interactable = true;         // false: greyed out, presses ignored
  SceneEvent onClick;

  // A press from the player (or a test or bot): true when it was accepted.
  bool press();
  // The same, as a bound operation (one button forwarding to another).
  void pressFromContent() { (void)press(); }
};

// A slider between minValue and maxValue.
class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool interactable = true;
  SceneEvent onValueChanged;        // called after every change of value by the player or setValue

  // Sets the value, clamped to the range; calls onValueChanged when it changed.
  void setValue(float newValue);
  // Sets the value without calling onValueChanged (a script loading saved settings).
  void setValueWithoutNotify(float newValue);
};

// A single-line text field.
class InputField : public Component {
 public:
  std::string text;
  int characterLimit = 0;           // 0: no limit
  bool interactable = true;
  SceneEvent onValueChanged;
  SceneEvent onEndEdit;             // the player finished editing (Enter, or focus left)

  // Text typed by the player: applies the limit and calls onValueChanged.
  void setText(const std::string& newText);
  void endEdit() { onEndEdit.invoke(); }
};

void registerWidgets(TypeRegistry& registry);

}  // namespace platform
