#pragma once
// Lays the landscape's "Ground" trigger volumes: a grid of boxes over the terrain, each reaching
// from the lowest ground in its cell to `thickness` metres above the highest, tagged "Ground".
// The creature's flight ends when it touches one; a creature flying higher than `thickness`
// above the ground touches none. Made once, when the object is created.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class GroundVolumes : public platform::Behaviour {
 public:
  static constexpr float kMinCellSize = 1;    // metres: finer would lay tens of thousands of volumes
  static constexpr float kMaxCellSize = 1024;
  float cellSize = 16;    // metres, edge of one volume along x and z
  float thickness = 0.6f; // metres above the highest ground of a cell
  float depth = 2;        // metres below the lowest ground of a cell

  void awake() override;

  static void Register(platform::TypeRegistry& registry);
};
