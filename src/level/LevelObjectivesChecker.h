#pragma once
// A career level's objectives. Each level's content object carries one; it publishes itself as
// soon as its object is switched on, so the game manager can place the creature at the level's
// spawn point and show its objective. The task flags and the per-step test of the tasks join
// this class with the level flow.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}

class LevelObjectivesChecker : public platform::Behaviour {
 public:
  static inline platform::Ref<LevelObjectivesChecker> Instance;  // the checker of the level in play

  platform::Ref<platform::GameObject> LevelSpawnPoint;  // where the creature starts, and its heading
  std::string ObjectiveText;                            // shown on the level-start panel
  float LevelTime = 0;                                  // the level's time limit, seconds
  bool haspartner = false;                              // the level has a companion who fights beside the creature

  void awake() override;

  // The bridge-burning sequence, started by a hit volume touching the bridge. It comes with the
  // level's tasks; until then nothing happens.
  void bridge();

  static void Register(platform::TypeRegistry& registry);
};
