/*
 * Passes drags to the input service, turning y from down to up and scaling: at 0.05, (20, 10)
 * becomes (1, -0.5). Without that service, the three methods do nothing.
 */
#include "platform/ui/SwipeArea.h"

#include "platform/core/World.h"
#include "platform/input/InputService.h"

namespace platform {

void SwipeArea::drag(glm::vec2 referencePixels) {
  if (auto* input = world().service<InputService>()) {
    input->addSwipe(glm::vec2(referencePixels.x, -referencePixels.y) * sensitivity);
  }
}

void SwipeArea::onEnable() {
  if (auto* input = world().service<InputService>()) input->controlShown(InputService::Control::SwipeArea);
}

void SwipeArea::onDisable() {
  if (auto* input = world().service<InputService>()) input->controlHidden(InputService::Control::SwipeArea);
}

}  // namespace platform
