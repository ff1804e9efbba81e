/*
 * Fills in Detour's crowd settings: the sampling pattern of each avoidance quality, and one
 * agent's parameters. An agent's quality is an index into the patterns stored in the crowd, so it
 * refers to the values set here only once setAvoidanceQualities has run on that crowd.
 */
#include "platform/navigation/CrowdSteering.h"

#include <array>

namespace platform::crowd {

void setAvoidanceQualities(dtCrowd& crowd) {
  // {adaptive divisions, rings, depth} per quality.
  constexpr std::array<std::array<unsigned char, 3>, 4> kAvoidance{{{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}}};
  for (int i = 0; i < 4; ++i) {
    // Starts from a copy of the crowd's present values, so the weights not named here are kept.
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(i);
    p.velBias = 0.5f;
    p.adaptiveDivs = kAvoidance[static_cast<size_t>(i)][0];
    p.adaptiveRings = kAvoidance[static_cast<size_t>(i)][1];
    p.adaptiveDepth = kAvoidance[static_cast<size_t>(i)][2];
    crowd.setObstacleAvoidanceParams(i, &p);
  }
}

dtCrowdAgentParams agentParams(float radius, float height, float acceleration, float speed, int quality, bool steering) {
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = acceleration;
  p.maxSpeed = speed;
  // Both ranges grow with the agent: radius 0.5 gives 6 for neighbours and 15 for path shortcuts.
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (steering) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(quality);
  p.separationWeight = 2.0f;
  return p;
}

}  // namespace platform::crowd
