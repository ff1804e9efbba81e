#pragma once
// Components the engine itself offers to scene files.

#include "platform/core/Component.h"

namespace platform {

class TypeRegistry;

// Starts loading another scene a while after it starts: a stand-in splash screen, and the
// simplest way for a test scene to move on. Fields: "scene" (build number), "delay" (game s).
class LoadSceneAfterDelay : public Behaviour {
 public:
  int scene = 0;
  float delay = 1.0f;  // game seconds

  void start() override;

 private:
  Routine loadLater();
};

void registerBuiltinComponents(TypeRegistry& registry);

}  // namespace platform
