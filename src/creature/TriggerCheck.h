#pragma once
// The creature's contacts with the world's tagged volumes. So far water, food and the level's
// places: standing in a "Water" volume offers the drink button, touching a "Food" volume (a
// kill's carcass) offers the eat button and remembers that kill for eating, entering a volume
// tagged "FirstTrigger" completes the first task there (and shows the go-home message), and one
// tagged "Home" tests the home task. The tutorial's steps and small prey join this class with
// the rest of the world's contact reactions.
//
// Only the creature's own body counts: its hit volumes (triggers on its children) touching a
// volume are not the creature standing in it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}

class TriggerCheck : public platform::Behaviour {
 public:
  static inline platform::Ref<platform::GameObject> DeadAnimal;    // the kill being eaten: the food volume's parent
  static inline platform::Ref<platform::GameObject> FoodCollider;  // the last food volume touched

  void onTriggerEnter(const platform::Contact& other) override;
  void onTriggerExit(const platform::Contact& other) override;

  // True when the contact is one of the creature's own body colliders, not a hit volume.
  [[nodiscard]] static bool byBody(const platform::Contact& contact);

  static void Register(platform::TypeRegistry& registry);
};
