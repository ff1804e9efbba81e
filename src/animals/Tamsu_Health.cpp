/*
 * Holds a body's hit points, with isdead as the latch that separates damage from death.
 */
#include "animals/Tamsu_Health.h"

#include "platform/core/TypeRegistry.h"
#include "ui/GameUIManager.h"

void Tamsu_Health::awake() { HitPoints = MaxHitPoints; }

void Tamsu_Health::ApplyDamage(float Damage, platform::GameObject* /*_sender*/) {
  if (HitPoints > 0 && !isdead) {
    // May go below zero: 10 points less a hit of 25 leaves -15, which OnDamageTaken listeners see
    // before the death test below.
    HitPoints -= Damage;
    OnDamageTaken.Invoke(*this);
    if (_isPlayer && GameUIManager::Instance) GameUIManager::Instance->OnDmgEffect();
  }
  // Also for a body that was at zero from the start (MaxHitPoints 0): its first hit is fatal.
  if (HitPoints <= 0 && !isdead) {
    // Set before OnDeath is raised, so a listener that applies damage again cannot raise death
    // twice.
    isdead = true;
    OnDeath.Invoke(*this);
    if (DeathObject) DeathObject->setActive(true);
  }
}

void Tamsu_Health::Register(platform::TypeRegistry& registry) {
  registry.add<Tamsu_Health>("Tamsu_Health")
      .field("HitPoints", &Tamsu_Health::HitPoints)
      .field("MaxHitPoints", &Tamsu_Health::MaxHitPoints)
      .field("OnDamageTaken", &Tamsu_Health::OnDamageTaken)
      .field("OnDeath", &Tamsu_Health::OnDeath)
      .field("DeathObject", &Tamsu_Health::DeathObject)
      .field("_isPlayer", &Tamsu_Health::_isPlayer);
}
