#pragma once
// The start of the tests of the creature itself on the real game scene: free mode with the first
// creature, its controls on (they come 2 s in) and the creature standing on the ground.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "creature/BlendTreeController.h"
#include "platform/core/Transform.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "scenarios/GameSceneWorld.h"

namespace test {

struct FreeModeCreature : ::testing::Test {
  FreeModeCreature() : game(1, 1, 0) {}
  void SetUp() override {
    ASSERT_TRUE(game.loaded);
    game.run(2.2);
    ASSERT_TRUE(BlendTreeController::Instance);
    creature = BlendTreeController::Instance.get();
    ASSERT_TRUE(creature->IsGrounded);
  }
  // `at` moved up or down onto the terrain's surface.
  [[nodiscard]] glm::vec3 ground(glm::vec3 at) const {
    at.y = platform::Terrain::find(*game.world)->heightmap->height(at.x, at.z);
    return at;
  }

  GameSceneWorld game;
  BlendTreeController* creature = nullptr;
};

}  // namespace test
