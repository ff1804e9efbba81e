#pragma once
// Keeps its object turned towards the main camera (labels and signs that face the player).

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class Lookat : public platform::Behaviour {
 public:
  void fixedUpdate() override;

  static void Register(platform::TypeRegistry& registry);
};
