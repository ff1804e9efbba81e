#pragma once
// Makes a prop as solid as it looks (the home cave, a tower, a cairn): when the object is created
// its MeshRenderer's mesh becomes a static collider (level/SolidSurface.h), which the navigation
// mesh goes round, and, with `landable`, a "Ground" surface on which a flight ends.
//
//   { "type": "MeshRenderer", "mesh": "cave" }, { "type": "SolidMesh" }

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class SolidMesh : public platform::Behaviour {
 public:
  bool landable = true;  // the creature may land on top

  void awake() override;

  static void Register(platform::TypeRegistry& registry);
};
