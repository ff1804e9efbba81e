#pragma once
// The creature's contacts with the level's places: entering a volume tagged "FirstTrigger"
// completes the first task there (and shows the go-home message), entering one tagged "Home"
// tests the home task. Tags compare exactly. The other contact reactions (water, food, the
// tutorial's markers, cages, small prey) join this class with the world's contacts.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class TriggerCheck : public platform::Behaviour {
 public:
  void onTriggerEnter(const platform::Contact& other) override;

  static void Register(platform::TypeRegistry& registry);
};
