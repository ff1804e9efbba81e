#pragma once
// Components the engine itself offers to scene files.

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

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

// Raises its event a while after it starts, and again every repeatEvery seconds if that is set:
// a control on a timetable (a gallery scene pressing the game's own buttons for a picture; the
// ad manager keeping its videos loaded). Fields: "delay", "repeatEvery" (game s; 0: once),
// "onTime" (bound calls).
class CallAfterDelay : public Behaviour {
 public:
  float delay = 1.0f;        // game seconds
  float repeatEvery = 0.0f;  // game seconds between later calls; 0 or less: no more
  SceneEvent onTime;

  void start() override;

 private:
  Routine callLater();
};

void registerBuiltinComponents(TypeRegistry& registry);

}  // namespace platform
