#pragma once
// The creature's contacts with the world's tagged volumes and bodies. So far water, food, the
// level's places and small prey: standing in a "Water" volume offers the drink button, touching a
// "Food" volume (a kill's carcass) offers the eat button and remembers that kill for eating,
// entering a volume tagged "FirstTrigger" completes the first task there (and shows the go-home
// message), one tagged "Home" tests the home task, and bumping into a rabbit or a chicken on the
// ground catches it in the mouth, with a short shot of the showcase camera and a health gain
// after it. The tutorial's checkpoints advance its steps; bumping into a cage breaks it open.
//
// Only the creature's own body counts: its hit volumes (triggers on its children) touching a
// volume are not the creature standing in it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
}

class TriggerCheck : public platform::Behaviour {
 public:
  static inline platform::Ref<platform::GameObject> DeadAnimal;    // the kill being eaten: the food volume's parent
  static inline platform::Ref<platform::GameObject> FoodCollider;  // the last food volume touched

  void onTriggerEnter(const platform::Contact& other) override;
  void onTriggerExit(const platform::Contact& other) override;
  void onCollisionEnter(const platform::Contact& other) override;

  // True when the contact is one of the creature's own body colliders, not a hit volume.
  [[nodiscard]] static bool byBody(const platform::Contact& contact);

  static void Register(platform::TypeRegistry& registry);

 private:
  // Shows what the cage held (its first child), pushes the cage up and away along this object's
  // up and forward, and removes it 5 s later.
  void breakCage(platform::GameObject& cage);
  // Stops the prey, puts it in the mouth, eats it and, unless the level is complete, runs the
  // camera shot; the prey is gone 4 s later.
  void catchPrey(platform::GameObject& prey, const char* sound);
  // The showcase camera on the creature for 4 s with the controls hidden, then the health gain.
  platform::Routine camera1();
  platform::Routine camera2();
  platform::Routine catchShot();
};
