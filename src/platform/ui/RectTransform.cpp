/*
 * Places a rectangle in its parent: anchors 0 and 1 with sizeDelta -20 make 80 from 100.
 */
#include "platform/ui/RectTransform.h"


namespace platform {

UiRect RectTransform::place(const UiRect& parent) const {
  const glm::vec2 size = (anchorMax - anchorMin) * parent.size + sizeDelta;
  const glm::vec2 pivotAt = parent.min + glm::mix(anchorMin, anchorMax, pivot) * parent.size + anchoredPosition;
  return UiRect{pivotAt - pivot * size, size};
}

}  // namespace platform
