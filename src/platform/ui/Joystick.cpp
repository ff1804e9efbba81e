/*
 * Turns pointer drags into a stick value and passes it to the InputService, if the world has one.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/World.h"
#include "platform/input/InputService.h"

namespace platform {

void Joystick::drag(glm::vec2 pointer, glm::vec2 centre, float halfWidth) {
  const float reach = range > 0 ? range : halfWidth;
  glm::vec2 v = reach > 0 ? (pointer - centre) / reach : glm::vec2(0);
  v.y = -v.y;  // screen y grows down; "Vertical" is forward, up the screen
  // Only longer vectors are shortened, so small deflections keep their strength: (3, 4) becomes
  // (0.6, 0.8), while (0.3, 0.4) stays.
  if (glm::length(v) > 1) v = glm::normalize(v);
  value_ = v;
  dragging_ = true;
  if (auto* input = world().service<InputService>()) input->setJoystick(value_);
}

void Joystick::release() {
  const bool was = dragging_ || value_ != glm::vec2(0);
  value_ = glm::vec2(0);
  dragging_ = false;
  // Nothing is sent for a stick already at rest.
  if (!was) return;
  if (auto* input = world().service<InputService>()) input->setJoystick(value_);
}

void Joystick::onEnable() {
  if (auto* input = world().service<InputService>()) input->controlShown(InputService::Control::Joystick);
}

void Joystick::onDisable() {
  // Centre first, so a stick hidden in mid-drag leaves no steering behind.
  release();
  if (auto* input = world().service<InputService>()) input->controlHidden(InputService::Control::Joystick);
}

}  // namespace platform
