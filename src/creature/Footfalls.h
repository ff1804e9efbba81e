#pragma once
// Footfalls of a walking creature, for its footstep sounds: while the gait blend "vertical" of
// the animator on the same object is away from 0, onFootfall is raised once per `stride`
// seconds at full stick (proportionally less often when walking slowly). The game scene binds it
// to the creature's PlayFootSound / PlayGrassFootSound, which play only on the ground.

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace platform {
class TypeRegistry;
}

class Footfalls : public platform::Behaviour {
 public:
  float stride = 0.4f;           // seconds between footfalls at full stick
  platform::SceneEvent onFootfall;

  void update() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  float sinceLast_ = 0;  // stride-seconds walked since the last footfall
};
