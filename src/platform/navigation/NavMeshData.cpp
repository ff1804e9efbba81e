/*
 * Hashes the layout and then each tile in stored order by chaining hashBytes, so the order of the
 * tiles counts.
 */
#include "platform/navigation/NavMeshData.h"

#include "platform/navigation/NavMeshInput.h"

namespace platform {

std::uint64_t NavMeshData::hash() const {
  std::uint64_t h = kHashSeed;
  h = hashBytes(h, &origin, sizeof origin);
  h = hashBytes(h, &tileWidth, sizeof tileWidth);
  for (int v : {tilesX, tilesZ, maxTiles, maxPolysPerTile}) h = hashBytes(h, &v, sizeof v);
  for (const Tile& t : tiles) {
    const std::size_t n = t.data.size();
    h = hashBytes(h, &t.x, sizeof t.x);
    h = hashBytes(h, &t.z, sizeof t.z);
    // The length goes in before the bytes, marking where one tile's data ends.
    h = hashBytes(h, &n, sizeof n);
    h = hashBytes(h, t.data.data(), n);
  }
  return h;
}

}  // namespace platform
