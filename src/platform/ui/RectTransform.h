#pragma once
// The rectangle a UI object occupies, anchored to its parent's rectangle. Units are reference
// pixels of the canvas; x grows right and y grows down, (0, 0) is the parent's top-left corner.
//
// anchorMin/anchorMax pick a box inside the parent as fractions of its size (equal anchors pin a
// point: a fixed-size widget; 0 and 1 stretch with the parent). The rectangle is that box grown
// by sizeDelta, with its pivot (a fraction of its own size) placed anchoredPosition away from
// the box's pivot point:
//   size   = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivotAt = parentMin + mix(anchorMin, anchorMax, pivot) * parentSize + anchoredPosition
//   min    = pivotAt - pivot * size
// The object's own roll (its transform's z rotation) turns what it draws about the pivot: the
// prize wheel spins this way.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

// An axis-aligned rectangle, in whatever pixels the caller works in.
struct UiRect {
  glm::vec2 min{0};
  glm::vec2 size{0};
  [[nodiscard]] glm::vec2 max() const { return min + size; }
  [[nodiscard]] glm::vec2 center() const { return min + size * 0.5f; }
  [[nodiscard]] bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0};    // reference pixels from the anchors' pivot point
  glm::vec2 sizeDelta{100, 100};    // reference pixels beyond the anchors' box

  // This rectangle inside a parent rectangle (both in reference pixels).
  [[nodiscard]] UiRect place(const UiRect& parent) const;
};

}  // namespace platform
