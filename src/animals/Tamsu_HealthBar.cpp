/*
 * Writes a health's fill fraction to whichever of the two bar references is set. A bound event
 * arrives with an object, whose health is looked up; a floating bar instead starts a delayed
 * routine when enabled. Both end in the overload that takes the health.
 */
#include "animals/Tamsu_HealthBar.h"

#include "animals/Tamsu_Health.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace {
constexpr double kStartRefreshDelay = 0.1;  // seconds of game time after the bar is switched on
}

void Tamsu_HealthBar::onEnable() {
  if (!_isPlayer) startRoutine(UpdateAtStart());
}

platform::Routine Tamsu_HealthBar::UpdateAtStart() {
  // The health is read after the wait, so the bar shows the points as they stand then.
  co_await platform::waitForSeconds(kStartRefreshDelay);
  if (const auto* health = gameObject().getComponentInParent<Tamsu_Health>()) UpdateHealthBar(*health);
}

void Tamsu_HealthBar::UpdateHealthBar(const Tamsu_Health& _mhealth) {
  // Not clamped here: 90 of 100 points plus a meal of 50 gives 1.4.
  const float fill = _mhealth.HitPoints / _mhealth.MaxHitPoints;
  if (healthBar) healthBar->fillAmount = fill;
  if (floatingBar) floatingBar->fill = fill;
}

void Tamsu_HealthBar::UpdateHealthBar(platform::GameObject* healthObject) {
  if (healthObject == nullptr) return;
  if (const auto* health = healthObject->getComponent<Tamsu_Health>()) UpdateHealthBar(*health);
}

void Tamsu_HealthBar::lateUpdate() {
  if (_isPlayer) return;
  if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = platform::Camera::main(world());
  if (!camera_) return;
  transform().lookAt(camera_->transform().position());
}

void Tamsu_HealthBar::Register(platform::TypeRegistry& registry) {
  // The cast below picks the overload taking an object, as the bare name is ambiguous.
  registry.add<Tamsu_HealthBar>("Tamsu_HealthBar")
      .field("healthBar", &Tamsu_HealthBar::healthBar)
      .field("_isPlayer", &Tamsu_HealthBar::_isPlayer)
      .field("floatingBar", &Tamsu_HealthBar::floatingBar)
      .op("UpdateHealthBar", static_cast<void (Tamsu_HealthBar::*)(platform::GameObject*)>(&Tamsu_HealthBar::UpdateHealthBar));
}
