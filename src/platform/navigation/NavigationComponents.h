#pragma once
// Registers the navigation components content may name: NavMeshAgent, NavMeshObstacle.

namespace platform {

class TypeRegistry;

void registerNavigationComponents(TypeRegistry& registry);

}  // namespace platform
