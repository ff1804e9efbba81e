#pragma once
// How the engine's crowd steers its agents: the obstacle-avoidance sampling of each steering
// quality and the parameters an agent is given. The navigation service and the navigation
// benchmark's plain-Detour reference both use these, so the two steer alike.

#include <DetourCrowd.h>

namespace platform::crowd {

// Sets the crowd's four avoidance qualities, 0 (low) to 3 (high): more samples, better dodging,
// more time.
void setAvoidanceQualities(dtCrowd& crowd);

// An agent's parameters. `quality` is the avoidance quality (0..3); a `steering` agent (one on
// its way to a destination) avoids others and keeps its distance, a standing one holds its place
// and others go round it.
dtCrowdAgentParams agentParams(float radius, float height, float acceleration, float speed, int quality, bool steering);

}  // namespace platform::crowd
