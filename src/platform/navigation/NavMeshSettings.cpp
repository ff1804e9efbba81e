/*
 * Fills the navigation settings from the game's settings, using the struct's defaults as
 * fallbacks, and derives a build's thread count and the settings' share of the cache key from
 * them.
 */
#include "platform/navigation/NavMeshSettings.h"

#include <algorithm>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/navigation/NavMeshInput.h"

namespace platform {

NavMeshSettings NavMeshSettings::fromSettings(const Settings& s) {
  NavMeshSettings n;
  // Every value has a stated range; one outside it is refused (SceneError), never bent.
  n.cellSize = s.getFloat("navigation.cellSize", n.cellSize, 0.05f, 10.0f);
  n.cellHeight = s.getFloat("navigation.cellHeight", n.cellHeight, 0.02f, 10.0f);
  n.agentRadius = s.getFloat("navigation.agentRadius", n.agentRadius, 0.0f, 10.0f);
  // Raised to at least one voxel, so cellHeight must be read first: a height of 0.1 with
  // cellHeight 0.2 becomes 0.2.
  n.agentHeight = std::max(n.cellHeight, s.getFloat("navigation.agentHeight", n.agentHeight, 0.02f, 20.0f));
  n.agentMaxClimb = s.getFloat("navigation.agentMaxClimb", n.agentMaxClimb, 0.0f, 20.0f);
  n.agentMaxSlope = s.getFloat("navigation.agentMaxSlope", n.agentMaxSlope, 0.0f, 89.0f);
  n.tileSize = s.getInt("navigation.tileSize", n.tileSize, 16, 1024);
  n.buildThreads = s.getInt("navigation.buildThreads", n.buildThreads, 0, kMaxBuildThreads);
  n.maxWaterDepth = s.getFloat("navigation.maxWaterDepth", n.maxWaterDepth, 0.0f, 100.0f);
  n.maxAgents = s.getInt("navigation.maxAgents", n.maxAgents, 1, 4096);
  n.maxAgentRadius = s.getFloat("navigation.maxAgentRadius", n.maxAgentRadius, 0.1f, 20.0f);
  n.avoidanceQuality = s.getInt("navigation.avoidanceQuality", n.avoidanceQuality, 0, 3);
  return n;
}

int NavMeshSettings::threadsFor(int tileCount) const {
  int threads = buildThreads;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  if (threads == 0) threads = std::min(4, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  // No more threads than tiles, yet at least one: 4 threads for 3 tiles become 3, and for no tiles
  // 1.
  return std::clamp(threads, 1, std::max(1, tileCount));
}

// Thread count and crowd values stay out, so changing them keeps a cached mesh usable. A new
// setting that shapes the mesh must be added, or a stale file would still match.
std::uint64_t NavMeshSettings::hash(std::uint64_t h) const {
  for (float v : {cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, maxWaterDepth}) {
    h = hashBytes(h, &v, sizeof v);
  }
  h = hashBytes(h, &tileSize, sizeof tileSize);
  return h;
}

}  // namespace platform
