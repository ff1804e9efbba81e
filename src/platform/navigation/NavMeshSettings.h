#pragma once
// How the navigation mesh is built and how many agents the crowd holds: the "navigation"
// section of content/settings.json. Lengths in metres, angles in degrees.

#include <cstdint>

namespace platform {

class Settings;

struct NavMeshSettings {
  float cellSize = 0.3f;        // horizontal voxel size; finer follows the ground more closely
  float cellHeight = 0.2f;      // vertical voxel size
  float agentRadius = 0.6f;     // the mesh keeps this far from walls and obstacles
  float agentHeight = 2.0f;     // minimum clearance under an overhang
  float agentMaxClimb = 0.9f;   // highest step walked up
  float agentMaxSlope = 45.0f;  // steepest walkable ground
  int tileSize = 128;           // cells along a tile's side
  int buildThreads = 0;         // tiles built at once; 0: the machine's cores, at most 4
  float maxWaterDepth = 0.6f;   // ground deeper than this under the water level is not walked
  int maxAgents = 512;          // agents the crowd holds at once
  float maxAgentRadius = 2.0f;  // largest agent radius the crowd plans for
  int avoidanceQuality = 2;     // 0 low … 3 high: samples spent on steering round each other

  static constexpr int kMaxBuildThreads = 16;

  // Reads the "navigation" section; missing keys keep the defaults above. SceneError, naming
  // the key, its range and the value, for a value out of range (cellSize 0.05..10, cellHeight
  // 0.02..10, tileSize 16..1024, buildThreads 0..16, maxAgents 1..4096, ...: see the .cpp).
  static NavMeshSettings fromSettings(const Settings& settings);
  // Threads to use for a build of this many tiles.
  [[nodiscard]] int threadsFor(int tileCount) const;
  // Mixes every value that changes the built mesh into a hash (the cache key).
  [[nodiscard]] std::uint64_t hash(std::uint64_t seed) const;
};

}  // namespace platform
