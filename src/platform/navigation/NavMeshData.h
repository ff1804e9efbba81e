#pragma once
// A built navigation mesh as plain bytes: the tiled mesh's layout and each tile's Detour data.
// This is what the builder makes, the cache stores and the navigation service loads.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

struct NavMeshData {
  struct Tile {
    int x = 0;                        // tile column (along +x)
    int z = 0;                        // tile row (along +z)
    std::vector<unsigned char> data;  // one tile as made by dtCreateNavMeshData
  };

  glm::vec3 origin{0.0f};  // world corner of tile (0, 0)
  float tileWidth = 0;     // metres along a tile's side
  int tilesX = 0;
  int tilesZ = 0;
  int maxTiles = 0;         // Detour's tile and polygon bits, as the mesh was laid out
  int maxPolysPerTile = 0;
  std::vector<Tile> tiles;  // tiles with walkable ground only, in row order

  // A hash of the layout and every tile's bytes: two meshes with equal hashes are the same.
  [[nodiscard]] std::uint64_t hash() const;
  [[nodiscard]] bool empty() const { return tiles.empty(); }
};

}  // namespace platform
