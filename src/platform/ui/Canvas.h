#pragma once
// The root of a UI: the object carrying it, and everything under it, is drawn over the 3D scene
// in screen space. The canvas is laid out at a reference resolution and scaled to the window:
// scale = widthScale^(1 - match) * heightScale^match, with each scale = window / reference, so
// match 0 keeps the reference width on screen, 1 the height, 0.5 a blend of both. Canvases draw
// in sortOrder (lower first), then in scene order; a canvas drawn later is on top.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Canvas : public Component {
 public:
  Canvas() { listAs<Canvas>(); }
  glm::vec2 referenceResolution{1920, 1080};  // pixels the layout is written for
  float matchWidthOrHeight = 0.5f;            // 0 width, 1 height
  int sortOrder = 0;
  // The controller's D-pad moves a focus between this canvas's buttons and its "a" presses the
  // focused one (menus; off for a HUD, where "a" is an action).
  bool padNavigation = false;

  // Window pixels per reference pixel for a window of this size.
  [[nodiscard]] float scaleFor(glm::vec2 window) const;
  // The canvas rectangle in reference pixels (the window divided by the scale).
  [[nodiscard]] UiRect rectFor(glm::vec2 window) const;
};

}  // namespace platform
