/*
 * Passes one type registry to the agent and obstacle classes, whose own static Register functions
 * do the work.
 */
#include "platform/navigation/NavigationComponents.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"

namespace platform {

void registerNavigationComponents(TypeRegistry& registry) {
  NavMeshAgent::Register(registry);
  NavMeshObstacle::Register(registry);
}

}  // namespace platform
