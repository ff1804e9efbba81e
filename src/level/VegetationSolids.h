#pragma once
// Gives the scene's rocks and trees their bodies: on the object carrying the Vegetation, when it
// is created, every rock (an upright octagonal post of the scatter's radius, as tall as the rock)
// and every tree's trunk (a post carried up to the top of the tree, as the cameras see it)
// becomes part of a static collider, one for the rocks and one for the trunks, so the creature
// cannot walk or fly through them; the rocks' tops are also a "Ground" surface to land on
// (level/SolidSurface.h). The navigation mesh already cuts both out for the animals.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class VegetationSolids : public platform::Behaviour {
 public:
  void awake() override;

  static void Register(platform::TypeRegistry& registry);
};
