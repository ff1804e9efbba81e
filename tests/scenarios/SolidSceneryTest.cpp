// The scenery is as solid as it looks, on the real game scene: the creature walks into a rock or
// the home cave and stops at it, and an animal walking past a rock goes round it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "animals/EnemyAI.h"
#include "platform/input/ScriptedInput.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Vegetation.h"
#include "scenarios/WildlifeWorld.h"

namespace {

struct Rock {
  glm::vec3 centre;  // on the ground
  float radius;      // metres, as the scatter gives it (the drawn shape reaches 0.78 to 1.18 of it)
};

struct SolidScenery : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(w.game.loaded); }

  // The biggest rock on dry, nearly level ground with nothing else standing within 7 m of it.
  [[nodiscard]] std::optional<Rock> lonelyRock() const {
    const platform::Vegetation* vegetation = nullptr;
    for (const platform::Vegetation* v : w.game.world->enabled<platform::Vegetation>()) vegetation = v;
    if (vegetation == nullptr) return std::nullopt;
    std::optional<Rock> best;
    for (const glm::vec4& r : vegetation->obstacles()) {
      const glm::vec3 c(r);
      if (r.w < 1.2f || (best && r.w <= best->radius)) continue;
      const auto clear = [&](const glm::vec3& p) { return p == c || test::WildlifeWorld::flatDistance(p, c) > 7; };
      if (!std::all_of(vegetation->trunks().begin(), vegetation->trunks().end(),
                       [&](const auto& t) { return clear(t.base); }))
        continue;
      if (!std::all_of(vegetation->obstacles().begin(), vegetation->obstacles().end(),
                       [&](const glm::vec4& o) { return clear(glm::vec3(o)); }))
        continue;
      bool level = true;
      for (float dx = -8; dx <= 8; dx += 2) {
        for (float dz = -4; dz <= 4; dz += 2) level = level && std::abs(w.ground(c.x + dx, c.z + dz) - c.y) < 1.0f;
      }
      if (level) best = Rock{c, r.w};
    }
    return best;
  }

  test::WildlifeWorld w;
};

TEST_F(SolidScenery, TheCreatureWalkingIntoARockStopsAtIt) {
  const std::optional<Rock> rock = lonelyRock();
  ASSERT_TRUE(rock) << "the landscape has a big rock standing alone";
  const glm::vec2 centre(rock->centre.x, rock->centre.z);
  w.placeCreature(centre - glm::vec2(7, 0), 90);  // facing +X, straight at it
  w.game.run(0.3);
  float nearest = std::numeric_limits<float>::max();
  w.game.input->scripted().holdAxis("Vertical", 0.55f);
  w.game.runUntil(
      [&] {
        nearest = std::min(nearest, test::WildlifeWorld::flatDistance(w.creaturePosition(), rock->centre));
        return false;
      },
      4);
  w.game.input->scripted().releaseAxes();
  EXPECT_LT(test::WildlifeWorld::flatDistance(w.creaturePosition(), rock->centre), 5.0f) << "it walked up to the rock";
  EXPECT_GT(nearest, 0.78f * rock->radius) << "it never entered the rock";
}

TEST_F(SolidScenery, TheCreatureWalkingIntoTheCaveStopsAtItsWall) {
  // Home's meadow, facing the cave: its hill rises from about z = −19 on the line x = 0.
  w.placeCreature({0, -10}, 0);
  w.game.run(0.3);
  float deepest = 0;
  w.game.input->scripted().holdAxis("Vertical", 0.55f);
  w.game.runUntil(
      [&] {
        deepest = std::min(deepest, w.creaturePosition().z);
        return false;
      },
      5);
  w.game.input->scripted().releaseAxes();
  EXPECT_LT(deepest, -14.0f) << "it walked up to the cave";
  EXPECT_GT(deepest, -19.3f) << "and no further into it";
}

TEST_F(SolidScenery, AnAnimalWalkingPastARockGoesRoundIt) {
  const std::optional<Rock> rock = lonelyRock();
  ASSERT_TRUE(rock);
  const glm::vec2 centre(rock->centre.x, rock->centre.z);
  w.placeCreature(centre + glm::vec2(0, 60));  // far enough to leave the goat in peace
  EnemyAI& goat = w.animal("goat", centre - glm::vec2(7, 0));
  goat.setEnabled(false);  // no wandering: it walks where it is sent
  auto* agent = goat.gameObject().getComponent<platform::NavMeshAgent>();
  w.game.run(0.2);
  ASSERT_TRUE(agent->setDestination(w.onGround(centre + glm::vec2(7, 0))));
  float nearest = std::numeric_limits<float>::max();
  const double walked = w.game.runUntil(
      [&] {
        nearest = std::min(nearest, test::WildlifeWorld::flatDistance(goat.transform().position(), rock->centre));
        return !agent->hasPath() && !agent->pathPending();
      },
      20);
  EXPECT_LT(walked, 20);
  EXPECT_LT(test::WildlifeWorld::flatDistance(goat.transform().position(), rock->centre + glm::vec3(7, 0, 0)), 1.0f)
      << "it got to the far side";
  EXPECT_GT(nearest, rock->radius) << "round the rock, not through it";
}

}  // namespace
