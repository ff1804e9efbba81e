#pragma once
// A health bar: shows a health's HitPoints / MaxHitPoints as a fill fraction. The player's bar
// (_isPlayer) is an image on the HUD, refreshed by its health's damage event and after eating.
// An animal's bar floats over the animal (a Billboard, drawn facing the camera); it refreshes
// itself 0.1 s after each time it is switched on, from the nearest health at or above it, and
// turns its forward axis to the main camera late in every frame.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
class Image;
class Billboard;
class Camera;
}  // namespace platform

class Tamsu_Health;

class Tamsu_HealthBar : public platform::Behaviour {
 public:
  platform::Ref<platform::Image> healthBar;  // the bar's filled part on the interface
  bool _isPlayer = false;  // the player's bar: no start-up refresh, no turning to the camera
  platform::Ref<platform::Billboard> floatingBar;  // the bar drawn over an animal in the world

  void onEnable() override;
  void lateUpdate() override;

  // Fill = HitPoints / MaxHitPoints (drawn clamped to empty and full).
  void UpdateHealthBar(const Tamsu_Health& _mhealth);
  // The same for the health on this object: a health event's bound call hands over the object
  // of the health that raised it. An object without a health changes nothing.
  void UpdateHealthBar(platform::GameObject* healthObject);

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine UpdateAtStart();
  // The main camera, looked up again only when it is gone or switched off: every animal's bar
  // turns to it every frame.
  platform::Ref<platform::Camera> camera_;
};
