#pragma once
// An animal's footfalls: its feet's sound (a spatial AudioSource, on a child so that the animal's
// own voice stays its first source) plays once every `stride` metres its navigation agent
// carries it, walking or running. Heard only within the feet's earshot.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
class AudioSource;
class NavMeshAgent;
}  // namespace platform

class AnimalFootfalls : public platform::Behaviour {
 public:
  platform::Ref<platform::AudioSource> feet;  // the footfall sound
  float stride = 1.0f;                        // metres between footfalls

  void start() override;
  void update() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Ref<platform::NavMeshAgent> agent_;
  float travelled_ = 0;  // metres since the last footfall
};
