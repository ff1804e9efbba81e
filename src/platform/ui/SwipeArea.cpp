#include "platform/ui/SwipeArea.h"

#include "platform/core/World.h"
#include "platform/input/InputService.h"

namespace platform {

void SwipeArea::drag(glm::vec2 referencePixels) {
  if (auto* input = world().service<InputService>()) {
    input->addSwipe(glm::vec2(referencePixels.x, -referencePixels.y) * sensitivity);
  }
}

}  // namespace platform
