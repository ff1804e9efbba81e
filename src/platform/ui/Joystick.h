#pragma once
// The on-screen movement joystick: a finger (or the mouse) pressed on it and dragged moves its
// handle; the handle's offset from the centre, over `range`, is the "Horizontal" and "Vertical"
// axes (right and up positive, inside the unit circle). Releasing, or switching the joystick
// off, centres it. While it is shown, the keyboard and the controller's left stick steer too
// (InputService); hidden, nothing does.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class Joystick : public Component {
 public:
  float range = 0;                           // reference pixels of full deflection; 0: half the rectangle's width
  glm::vec4 baseColor{1, 1, 1, 0.25f};
  glm::vec4 handleColor{1, 1, 1, 0.7f};

  // Pointer routed here by the UI, in reference pixels; centre is the rectangle's centre.
  void drag(glm::vec2 pointer, glm::vec2 centre, float halfWidth);
  void release();
  [[nodiscard]] glm::vec2 value() const { return value_; }   // x right, y up, length ≤ 1
  [[nodiscard]] bool dragging() const { return dragging_; }

  void onEnable() override;
  void onDisable() override;

 private:
  glm::vec2 value_{0};
  bool dragging_ = false;
};

}  // namespace platform
