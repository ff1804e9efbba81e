#pragma once
// The companion of a level (the mate or the cub): follows the creature and fights beside it.
// So far only what the creature calls: the published instance and the call that turns the
// companion on the enemy the creature last bumped into.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class LionesFollow : public platform::Behaviour {
 public:
  static inline platform::Ref<LionesFollow> Instance;  // the companion of the level in play

  // Takes BlendTreeController::ColliedEnenmy as the enemy to fight.
  void Enemyreference();
};
