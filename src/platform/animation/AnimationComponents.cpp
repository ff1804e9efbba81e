/*
 * Makes the module's component types known to the type registry through their own Register
 * functions.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/animation/CreatureRig.h"

namespace platform {

void registerAnimationComponents(TypeRegistry& registry) {
  Animator::Register(registry);
  CreatureRig::Register(registry);
}

}  // namespace platform
