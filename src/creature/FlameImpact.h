#pragma once
// Where the creature's fire breath lands. While the flames on this object play, a ray along the
// object's forward (the way the flames leave the jaw) finds the first thing they reach within
// `reach` metres, not counting the creature itself, and the smoke effect is kept there; the
// breath's roar plays with the flames. When the flames stop, so do the smoke and the roar; smoke
// already out drifts away on its own.
//
//   { "type": "FlameImpact", "flames": "Head/FireBreath", "smoke": "FireSmoke", "reach": 6 }

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
class ParticleSystem;
class AudioSource;
}  // namespace platform

class FlameImpact : public platform::Behaviour {
 public:
  platform::Ref<platform::ParticleSystem> flames;  // the breath, on this object
  platform::Ref<platform::ParticleSystem> smoke;   // smoke and scorch where the flames land
  platform::Ref<platform::AudioSource> roar;       // optional: the sound of the flames
  float reach = 6;                                 // metres the flames carry

  void update() override;
  void onDisable() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  void stop();
  bool burning_ = false;  // the flames were playing last frame
};
