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

// Raises its event a while after it starts: a gallery or demo scene that presses the game's own
// controls on a timetable (a picture of an advert or of the prize wheel mid-spin). Fields:
// "delay" (game s), "onTime" (bound calls).
class CallAfterDelay : public Behaviour {
 public:
  float delay = 1.0f;  // game seconds
  SceneEvent onTime;

  void start() override;

 private:
  Routine callLater();
};

void registerBuiltinComponents(TypeRegistry& registry);

}  // namespace platform
