#pragma once
// Gives a companion (the mate or the cub of a career level) the look and voice of the chosen
// creature's own kin: the level holds one companion, and the player may have chosen any creature.
// On the companion's object, listed before its CreatureRig: when the object is first switched on
// it sets that rig to `rigs[i]` (before the rig builds its bones) and the object's own voice (its
// first AudioSource) to `voices[i]`, i being `creature`, or the chosen creature
// (`PlayerSelManager.selectedPlayer`) when `creature` is negative. A creature beyond the lists
// takes the first entry.
//
//   { "type": "CompanionLook", "rigs": ["emberback_mate", "frostfang_mate"],
//     "voices": ["CreatureRoar1", "CreatureRoar2"] },
//   { "type": "CreatureRig" }

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
class AudioClip;
class RigBlueprint;
}  // namespace platform

class CompanionLook : public platform::Behaviour {
 public:
  int creature = -1;  // index into the lists; negative: the creature the player chose
  std::vector<std::shared_ptr<const platform::RigBlueprint>> rigs;  // one per creature, in the game scene's order
  std::vector<std::shared_ptr<const platform::AudioClip>> voices;   // one per creature; may be empty

  void awake() override;

  static void Register(platform::TypeRegistry& registry);
};
