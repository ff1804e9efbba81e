/*
 * Covers the terrain with a square grid of trigger boxes fitted to the ground once. awake() finds
 * the world's terrain, divides its edge into a whole number of cells, samples the heights in each
 * and creates a tagged child object with a box spanning them. Nothing here runs again afterwards,
 * so the boxes don't follow later changes in height.
 */
#include "level/GroundVolumes.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"

namespace {
constexpr const char* kGroundTag = "Ground";
constexpr int kSamplesPerEdge = 8;  // height samples along a cell's edge when finding its range
}  // namespace

void GroundVolumes::awake() {
  const platform::Terrain* terrain = platform::Terrain::find(world());
  if (terrain == nullptr || !terrain->heightmap || cellSize <= 0) {
    platform::log::warn("GroundVolumes on \"{}\": no terrain in the scene, or no cell size; no ground volumes",
                        gameObject().name());
    return;
  }
  const platform::Heightmap& map = *terrain->heightmap;
  // The count is rounded down and the edge stretched to fit, so the grid ends exactly at the
  // terrain's border: size 100 with cellSize 16 gives 6 cells of about 16.67. A cellSize larger
  // than the terrain still gives one cell.
  const int cells = std::max(1, static_cast<int>(map.size() / cellSize));
  const float edge = map.size() / static_cast<float>(cells);
  for (int cz = 0; cz < cells; ++cz) {
    for (int cx = 0; cx < cells; ++cx) {
      const float x0 = map.originX() + static_cast<float>(cx) * edge;
      const float z0 = map.originZ() + static_cast<float>(cz) * edge;
      float low = std::numeric_limits<float>::max();
      float high = std::numeric_limits<float>::lowest();
      // Both ends are included, 9 by 9 samples, so neighbouring cells sample the same heights
      // along their shared border.
      for (int i = 0; i <= kSamplesPerEdge; ++i) {
        for (int j = 0; j <= kSamplesPerEdge; ++j) {
          const float h = map.height(x0 + edge * static_cast<float>(i) / kSamplesPerEdge,
                                     z0 + edge * static_cast<float>(j) / kSamplesPerEdge);
          low = std::min(low, h);
          high = std::max(high, h);
        }
      }
      // With low 3, high 5, depth 2 and thickness 0.6 the box runs from 1 to 5.6: centre 3.3,
      // height 4.6.
      const float bottom = low - depth;
      const float top = high + thickness;
      platform::GameObject& cell =
          world().createObject("Ground" + std::to_string(cx) + "_" + std::to_string(cz), &gameObject());
      cell.setTag(kGroundTag);
      cell.transform().setPosition({x0 + edge * 0.5f, (bottom + top) * 0.5f, z0 + edge * 0.5f});
      auto& box = cell.addComponent<platform::BoxCollider>();
      box.isTrigger = true;
      box.meetsKinematic = false;  // only the creature's flight reacts to the ground
      box.size = {edge, top - bottom, edge};
      box.rebuild();
    }
  }
}

void GroundVolumes::Register(platform::TypeRegistry& registry) {
  registry.add<GroundVolumes>("GroundVolumes")
      .field("cellSize", &GroundVolumes::cellSize, platform::Limits<float>{kMinCellSize, kMaxCellSize})
      .field("thickness", &GroundVolumes::thickness)
      .field("depth", &GroundVolumes::depth);
}
