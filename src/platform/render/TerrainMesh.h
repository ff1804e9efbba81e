#pragma once
// The terrain as drawable pieces: the heightmap cut into square tiles, each built at a few
// levels of detail (every sample, every 2nd, every 4th), flat-shaded and coloured by height and
// slope: sand by the water, meadow grass, rock on steep slopes, snow on the high tops. Each tile
// has a skirt hanging below its edges so tiles of different detail meet without gaps.

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace platform {

class Heightmap;

struct TerrainTile {
  glm::vec3 center;                 // world, metres (middle height)
  float radius;                     // bounding sphere, metres
  std::vector<MeshData> levels;     // detail levels, finest first
};

class TerrainMesh {
 public:
  static constexpr int kTileCells = 32;  // cells along a tile's side at full detail
  static constexpr int kLevels = 3;      // steps 1, 2, 4

  static std::vector<TerrainTile> build(const Heightmap& map);
  // The ground colour at a height above the water (metres) and slope (rise over run).
  [[nodiscard]] static glm::vec4 color(float aboveWater, float slope, float variation);
  // A top-down picture of the map, `pixels` square, RGBA rows from the north (-Z) edge.
  static std::vector<unsigned char> topDown(const Heightmap& map, int pixels);
};

}  // namespace platform
