#pragma once
// Builds a tiled navigation mesh from ground triangles and obstacles with Recast. Tiles are
// independent, so they are built on several threads at once; the result does not depend on the
// number of threads.

#include <atomic>

#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/navigation/NavMeshSettings.h"

namespace platform {

class NavMeshBuilder {
 public:
  // An empty result when the input has no ground or nothing walkable. `progress`, when given,
  // follows the share of tiles built (0..1; any thread may read it while the build runs).
  static NavMeshData build(const NavMeshInput& input, const NavMeshSettings& settings,
                           std::atomic<float>* progress = nullptr);
};

}  // namespace platform
