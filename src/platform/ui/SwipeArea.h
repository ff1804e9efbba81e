#pragma once
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform {

// The camera swipe area: a drag over it that no widget above took turns into "Mouse X" and
// "Mouse Y" (right and up positive), handed out over the following physics steps so that the
// whole drag counts (InputService::addSwipe). While it is shown, the controller's right stick
// turns too; hidden, nothing does.
class SwipeArea : public Component {
 public:
  float sensitivity = 0.05f;   // axis units per reference pixel dragged

  // A drag of this many reference pixels (y down) this frame.
  void drag(glm::vec2 referencePixels);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
