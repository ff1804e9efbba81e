#pragma once
// The hit points of a damageable body: every animal and the player's creature. Hits arrive
// through ApplyDamage (from the hit volumes, Tamsu_Bullet); each accepted hit raises
// OnDamageTaken, and the first time the points are at or below zero OnDeath is raised, once, and
// DeathObject is switched on (an animal's carcass food volume). The scene connects OnDeath to the
// owner's death sequence; without that connection nothing dies. Healing (eating) raises
// HitPoints directly and never clears isdead.

#include "animals/HealthEvents.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}

class Tamsu_Health : public platform::Behaviour {
 public:
  float HitPoints = 100;     // current hit points; MaxHitPoints when the object is created
  float MaxHitPoints = 100;  // full hit points
  bool isdead = false;       // the death event has been raised
  HealthEvents OnDamageTaken;  // after each accepted hit; listeners see the new HitPoints
  HealthEvents OnDeath;        // once, when HitPoints reach zero
  platform::Ref<platform::GameObject> DeathObject;  // optional: switched on at death
  bool _isPlayer = false;    // the player's creature: each hit flashes the damage overlay

  void awake() override;

  // Takes Damage off the hit points of a living body and raises the events. _sender is not used.
  void ApplyDamage(float Damage, platform::GameObject* _sender);

  static void Register(platform::TypeRegistry& registry);
};
