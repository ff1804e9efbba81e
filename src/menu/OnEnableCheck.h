#pragma once
// Keeps the menu's group of creature models visible exactly while this object is active.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}

class OnEnableCheck : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> AllMenuAnimals;

  void onEnable() override;
  void onDisable() override;

  static void Register(platform::TypeRegistry& registry);
};
