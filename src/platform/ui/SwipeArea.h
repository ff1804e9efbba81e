#pragma once
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform {

// The camera swipe area: a drag over it that no widget above took turns into "Mouse X" and
// "Mouse Y" for that frame (right and up positive).
class SwipeArea : public Component {
 public:
  float sensitivity = 0.05f;   // axis units per reference pixel dragged in one frame

  // A drag of this many reference pixels (y down) this frame.
  void drag(glm::vec2 referencePixels);
};

}  // namespace platform
