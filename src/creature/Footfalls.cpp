/*
 * Turns the gait blend into step events by adding up frame time scaled by pace.
 */
#include "creature/Footfalls.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace {
constexpr float kStill = 0.05f;  // a gait blend below this counts as standing
}

void Footfalls::update() {
  auto* animator = gameObject().getComponent<platform::Animator>();
  if (animator == nullptr || stride <= 0) return;
  const float pace = std::abs(animator->getFloat("vertical"));
  if (pace < kStill) return;
  // At pace 0.5 and stride 0.4 a step falls about every 0.8 s.
  sinceLast_ += time().deltaTime * pace;
  if (sinceLast_ >= stride) {
    // Subtracting keeps the overshoot: 0.43 leaves 0.03 towards the next step, where zeroing would
    // slow the rhythm.
    sinceLast_ -= stride;
    onFootfall.invoke();
  }
}

void Footfalls::Register(platform::TypeRegistry& registry) {
  registry.add<Footfalls>("Footfalls").field("stride", &Footfalls::stride).field("onFootfall", &Footfalls::onFootfall);
}
