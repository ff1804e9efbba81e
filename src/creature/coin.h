#pragma once
// A pickup coin lying in the level. The creature touching it sets off its two effects and the
// pickup sound, adds one pickup to the level's picked-up coins (shown on the coin label; the
// wallet is paid at the end of the level) and removes the coin half a second later. Every
// "Player" object touching it in that half second counts once, however many colliders it has.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
}

class coin : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> particles;  // the pickup effects; the first two play

  void onTriggerEnter(const platform::Contact& other) override;

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine destroy();

  std::vector<platform::Ref<platform::GameObject>> pickedBy_;  // the "Player" objects that touched it
};
