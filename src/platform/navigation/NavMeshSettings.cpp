#include "platform/navigation/NavMeshSettings.h"

#include <algorithm>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/navigation/NavMeshInput.h"

namespace platform {

NavMeshSettings NavMeshSettings::fromSettings(const Settings& s) {
  NavMeshSettings n;
  n.cellSize = std::max(0.05f, s.getFloat("navigation.cellSize", n.cellSize));
  n.cellHeight = std::max(0.02f, s.getFloat("navigation.cellHeight", n.cellHeight));
  n.agentRadius = std::max(0.0f, s.getFloat("navigation.agentRadius", n.agentRadius));
  n.agentHeight = std::max(n.cellHeight, s.getFloat("navigation.agentHeight", n.agentHeight));
  n.agentMaxClimb = std::max(0.0f, s.getFloat("navigation.agentMaxClimb", n.agentMaxClimb));
  n.agentMaxSlope = std::clamp(s.getFloat("navigation.agentMaxSlope", n.agentMaxSlope), 0.0f, 89.0f);
  n.tileSize = std::clamp(s.getInt("navigation.tileSize", n.tileSize), 16, 1024);
  n.buildThreads = std::max(0, s.getInt("navigation.buildThreads", n.buildThreads));
  n.maxWaterDepth = s.getFloat("navigation.maxWaterDepth", n.maxWaterDepth);
  n.maxAgents = std::clamp(s.getInt("navigation.maxAgents", n.maxAgents), 1, 4096);
  n.maxAgentRadius = std::max(0.1f, s.getFloat("navigation.maxAgentRadius", n.maxAgentRadius));
  n.avoidanceQuality = std::clamp(s.getInt("navigation.avoidanceQuality", n.avoidanceQuality), 0, 3);
  return n;
}

int NavMeshSettings::threadsFor(int tileCount) const {
  int threads = buildThreads;
  if (threads == 0) threads = std::min(4, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  return std::clamp(threads, 1, std::max(1, tileCount));
}

std::uint64_t NavMeshSettings::hash(std::uint64_t h) const {
  for (float v : {cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, maxWaterDepth}) {
    h = hashBytes(h, &v, sizeof v);
  }
  h = hashBytes(h, &tileSize, sizeof tileSize);
  return h;
}

}  // namespace platform
