/*
 * Computes how far a canvas is scaled to fit a window.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>


namespace platform {

float Canvas::scaleFor(glm::vec2 window) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(window.x / referenceResolution.x);
  const float logH = std::log2(window.y / referenceResolution.y);
  // Blending logarithms makes opposite changes cancel: at match 0.5, double width and half height
  // give scale 1.
  return std::exp2(logW + (logH - logW) * match);
}

UiRect Canvas::rectFor(glm::vec2 window) const { return UiRect{{0, 0}, window / scaleFor(window)}; }

}  // namespace platform
