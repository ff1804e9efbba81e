#pragma once
// Lets a flight end on top of a solid prop (the home cave, a tower, a cairn) as on the ground:
// when the object is created, a copy of its MeshCollider 0.3 m higher, a trigger tagged
// "Ground" (level/SolidSurface.h). The prop's solidity is the MeshCollider itself, made from its
// drawn shape and marked `obstacle`, so the navigation mesh goes round it:
//
//   { "type": "MeshRenderer", "mesh": "cave" },
//   { "type": "MeshCollider", "mesh": "cave", "obstacle": true }, { "type": "LandableTop" }

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class LandableTop : public platform::Behaviour {
 public:
  void awake() override;

  static void Register(platform::TypeRegistry& registry);
};
