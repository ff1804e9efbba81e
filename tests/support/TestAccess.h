#pragma once
// Tests and benchmarks of the engine only: the frame-order operations that scripts cannot
// reach (the services' frame hooks, the world's lifecycle steps, navigation baking), so a test
// can drive one piece on its own. Game code never includes this.

#include "platform/core/Service.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationService.h"

namespace platform {

struct TestAccess {
  // ---- the world's safe point ----
  static void processDestroys(World& world) { world.processDestroys(); }

  // ---- a service's frame hooks ----
  static void fixedStep(Service& service, World& world, float dt) { service.fixedStep(world, dt); }
  static void render(Service& service, World& world) { service.render(world); }

  // ---- navigation ----
  static void bake(NavigationService& navigation, World& world) { navigation.bake(world); }
};

}  // namespace platform
