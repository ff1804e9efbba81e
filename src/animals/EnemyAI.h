#pragma once
// An animal's behaviour: wandering, fleeing or chasing by its distance to the player, attacking
// through its attack volume, and its death. So far only what the creature's combat reads:
// the animal's display name and the class-wide damage of the latest animal attack.

#include <string>

#include "platform/core/Component.h"

class EnemyAI : public platform::Behaviour {
 public:
  std::string EnemyNameString;  // the animal's display name
  static inline int CurrentPlayerDamage = 0;  // damage of the attack most recently started by any animal
};
