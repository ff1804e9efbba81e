#pragma once
// Registers the animation module's components (Animator, CreatureRig) with the type registry,
// so content can name them.

namespace platform {

class TypeRegistry;

void registerAnimationComponents(TypeRegistry& registry);

}  // namespace platform
