/*
 * Chooses one index from the companion's own setting or the player's selection, then uses it for
 * both the rig and the voice. It has to run before the CreatureRig builds its bones.
 */
#include "animals/CompanionLook.h"

#include "menu/PlayerSelManager.h"
#include "platform/animation/CreatureRig.h"
#include "platform/animation/RigBlueprint.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

void CompanionLook::awake() {
  const int wanted = creature >= 0 ? creature : PlayerSelManager::selectedPlayer;
  // The range is that of rigs alone: with two rigs, a choice of 3 becomes 0.
  const size_t i = wanted >= 0 && static_cast<size_t>(wanted) < rigs.size() ? static_cast<size_t>(wanted) : 0;
  auto* body = gameObject().getComponent<platform::CreatureRig>();
  // Existing bones mean the rig was built already, too late to change its blueprint.
  if (body == nullptr || body->boneCount() > 0) {
    platform::log::warn("CompanionLook on \"{}\": no CreatureRig listed after it; its look stays as it is",
                        gameObject().name());
  } else if (i < rigs.size()) {
    body->rig = rigs[i];
  }
  // A voices list too short for the index leaves the present clip alone.
  if (i < voices.size()) {
    if (auto* voice = gameObject().getComponent<platform::AudioSource>()) voice->clip = voices[i];
  }
}

void CompanionLook::Register(platform::TypeRegistry& registry) {
  registry.add<CompanionLook>("CompanionLook")
      .field("creature", &CompanionLook::creature)
      .field("rigs", &CompanionLook::rigs)
      .field("voices", &CompanionLook::voices);
}
