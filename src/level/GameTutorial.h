#pragma once
// The tutorial of level 1. For now only what the game manager reads lives here: the published
// instance and the tutorial's spawn point. The tutorial's guided steps join this class with the
// tutorial level.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}

class GameTutorial : public platform::Behaviour {
 public:
  static inline platform::Ref<GameTutorial> Instance;  // the tutorial of the level in play

  platform::Ref<platform::GameObject> TutorialSpawnPoint;  // where the creature starts level 1

  void awake() override;

  static void Register(platform::TypeRegistry& registry);
};
