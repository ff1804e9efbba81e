// Dives: the creature thrown at the terrain, the water and the rocks from random points, at
// random angles and speeds up to the fastest flight, with the physics alone (its controls off):
// it must never pass through the ground, leave the scene's bounds or get a non-finite position.
//
// EMBERWING_DIVES sets how many dives (default 100 here; tools/dives.sh runs 10000), and
// EMBERWING_DIVE_SEED where the random dives start (default 1), so that a failing dive can be
// played again on its own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "creature/BlendTreeController.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SceneBounds.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "scenarios/GameSceneWorld.h"

namespace {

constexpr float kFastestFlight = 25;     // m/s: 16.5 forward at full stick and a 14 m/s climb, rounded up
constexpr float kBelowGroundAllowed = 0.3f;  // metres the body's origin may sink into the ground on impact
constexpr double kDiveSeconds = 2.0;     // each dive runs this long, impact and rest included

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::atoi(v) : fallback;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Dives, TheCreatureNeverPassesThroughTheGroundNorLeavesTheScene) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(1.0);
  ASSERT_TRUE(BlendTreeController::Instance);
  BlendTreeController& creature = *BlendTreeController::Instance;
  auto* body = creature.gameObject().getComponent<platform::Rigidbody>();
  ASSERT_NE(body, nullptr);
  const platform::Heightmap& map = *platform::Terrain::find(*game.world)->heightmap;
  const auto bounds = game.world->findAll<platform::SceneBounds>();
  ASSERT_FALSE(bounds.empty());
  const glm::vec3 lo = bounds.front()->min();
  const glm::vec3 hi = bounds.front()->max();
  const auto vegetation = game.world->findAll<platform::Vegetation>();
  ASSERT_FALSE(vegetation.empty());
  const auto& rocks = vegetation.front()->obstacles();
  ASSERT_FALSE(rocks.empty());
  // Only the physics dives: the controller would steer out of it.
  creature.setEnabled(false);

  const int dives = envInt("EMBERWING_DIVES", 100);
  std::mt19937 rng(static_cast<std::uint32_t>(envInt("EMBERWING_DIVE_SEED", 1)));
  std::uniform_real_distribution<float> unit(0, 1);
  const float half = map.size() * 0.45f;
  for (int d = 0; d < dives; ++d) {
    // Aim at a rock, at the water or at open ground, in turn.
    glm::vec3 target;
    const char* into = "the terrain";
    if (d % 3 == 0) {
      const glm::vec4& rock = rocks[static_cast<size_t>(unit(rng) * static_cast<float>(rocks.size() - 1))];
      target = glm::vec3(rock);
      into = "a rock";
    } else {
      target = {(unit(rng) * 2 - 1) * half, 0, (unit(rng) * 2 - 1) * half};
      if (d % 3 == 1) {
        for (int tries = 0; tries < 200 && map.height(target.x, target.z) > map.waterLevel(); ++tries) {
          target = {(unit(rng) * 2 - 1) * half, 0, (unit(rng) * 2 - 1) * half};
        }
        into = "the water";
      }
      target.y = map.height(target.x, target.z);
    }
    const float pitch = glm::radians(5 + 85 * unit(rng));  // below the horizon
    const float yaw = glm::radians(360 * unit(rng));
    const glm::vec3 down = glm::normalize(glm::vec3(std::cos(pitch) * std::sin(yaw), -std::sin(pitch),
                                                    std::cos(pitch) * std::cos(yaw)));
    const float speed = kFastestFlight * unit(rng);
    glm::vec3 start = glm::clamp(target - down * (4 + 30 * unit(rng)), lo + 2.0f, hi - 2.0f);
    start.y = std::max(start.y, map.height(start.x, start.z) + 2);
    SCOPED_TRACE("dive " + std::to_string(d) + " into " + into + " from (" + std::to_string(start.x) + ", " +
                 std::to_string(start.y) + ", " + std::to_string(start.z) + ") at " + std::to_string(speed) + " m/s");

    creature.transform().setPosition(start);
    creature.transform().setRotation(glm::quatLookAtRH(down, glm::vec3(0, 1, 0)));
    body->setVelocity(down * speed);
    body->setAngularVelocity(glm::vec3(0));
    const int frames = static_cast<int>(kDiveSeconds / test::kFrame);
    for (int f = 0; f < frames; ++f) {
      game.world->runFrame(test::kFrame);
      const glm::vec3 p = creature.transform().position();
      const glm::quat q = creature.transform().rotation();
      ASSERT_TRUE(finite(p) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
          << "non-finite transform after frame " << f;
      ASSERT_TRUE(p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z)
          << "left the scene at (" << p.x << ", " << p.y << ", " << p.z << ") after frame " << f;
      ASSERT_GE(p.y, map.height(p.x, p.z) - kBelowGroundAllowed)
          << "passed through the ground at (" << p.x << ", " << p.z << ") after frame " << f;
    }
  }
}

}  // namespace
