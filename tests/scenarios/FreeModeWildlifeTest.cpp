// Free mode's living world: the herds and packs by habitat, and a long hunt through them in which
// no animal leaves the navigation mesh, sinks under the ground, gets a non-finite position or
// walks into a tree, a rock or another animal, while the dead are replaced out of the creature's
// sight.
//
// The hunt runs EMBERWING_HUNT_MINUTES of game time: 10 by default, about 20 s here;
// tools/free-mode-hunt.sh runs the whole 20 minutes of a free-mode game.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "animals/AnimalSpawner.h"
#include "animals/EnemyAI.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/navigation/NavigationService.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "scenarios/WildlifeWorld.h"

namespace {

struct FreeModeWildlife : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(game.loaded);
    spawner = test::WildlifeWorld::freeModeSpawner(game);
    ASSERT_NE(spawner, nullptr);
  }
  [[nodiscard]] std::vector<EnemyAI*> animals() const {
    return spawner->gameObject().getComponentsInChildren<EnemyAI>(false);
  }
  // Every animal stands on the mesh, on the ground, at a finite place; the first fault, or "".
  [[nodiscard]] std::string misplaced() const {
    const auto& ground = *platform::Terrain::find(*game.world)->heightmap;
    const auto* nav = game.world->service<platform::NavigationService>();
    const auto& vegetation = *game.object("Terrain").getComponent<platform::Vegetation>();
    for (const EnemyAI* ai : animals()) {
      const glm::vec3 p = ai->transform().position();
      const std::string who = ai->gameObject().name();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return who + " is nowhere";
      if (!ground.contains(p.x, p.z)) return who + " left the land";
      const float below = ground.height(p.x, p.z) - p.y;
      if (below > 0.05f) return who + " is " + std::to_string(below) + " m under the ground";
      if (below < -0.5f) return who + " floats " + std::to_string(-below) + " m above the ground";
      const auto onMesh = nav->nearestPoint(p, {0.75f, 3.0f, 0.75f});
      if (!onMesh) return who + " is off the navigation mesh";
      for (const platform::Vegetation::Trunk& trunk : vegetation.trunks()) {
        if (glm::length(glm::vec2(p.x - trunk.base.x, p.z - trunk.base.z)) < trunk.radius) return who + " is inside a tree";
      }
      for (const glm::vec4& rock : vegetation.obstacles()) {
        if (glm::length(glm::vec2(p.x - rock.x, p.z - rock.z)) < rock.w) return who + " is inside a rock";
      }
    }
    // Living animals keep out of each other (the crowd's separation is soft: a deep overlap is a fault).
    const auto all = animals();
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i + 1; j < all.size(); ++j) {
        if (!all[i]->enabled() || !all[j]->enabled()) continue;
        const float reach = 0.3f * (all[i]->_agent->radius() + all[j]->_agent->radius());
        if (test::WildlifeWorld::flatDistance(all[i]->transform().position(), all[j]->transform().position()) < reach)
          return all[i]->gameObject().name() + " walks through " + all[j]->gameObject().name();
      }
    }
    return "";
  }

  // Moves the creature there at once, as a landing after a flight would.
  void place(BlendTreeController& creature, glm::vec2 at) const {
    const auto& ground = *platform::Terrain::find(*game.world)->heightmap;
    auto* body = creature.gameObject().getComponent<platform::Rigidbody>();
    body->setEnabled(false);
    creature.transform().setPosition({at.x, ground.height(at.x, at.y) + 0.05f, at.y});
    body->setEnabled(true);
  }

  test::GameSceneWorld game{1, 1, 0};
  AnimalSpawner* spawner = nullptr;
};

TEST_F(FreeModeWildlife, HerdsAndPacksLiveInTheirHabitats) {
  game.run(0.5);
  ASSERT_GE(spawner->spawnedCount(), 80);
  EXPECT_EQ(spawner->livingCount(), spawner->spawnedCount());
  std::map<std::string, int> kinds;
  for (const EnemyAI* ai : animals()) ++kinds[ai->EnemyNameString];
  for (const char* kind : {"Goat", "Deer", "Boar", "Rabbit", "Chicken", "Wolf", "Bear", "Lion"}) EXPECT_GT(kinds[kind], 0) << kind;
  EXPECT_GE(kinds["Wolf"], 3 * 3) << "wolves come in packs";
  for (const AnimalHerd& herd : spawner->herds) {
    int members = 0;
    for (const EnemyAI* ai : animals()) {
      if (ai->gameObject().name().rfind(herd.name + " ", 0) != 0) continue;
      ++members;
      const glm::vec3 p = ai->transform().position();
      EXPECT_LT(glm::length(glm::vec2(p.x, p.z) - herd.center), herd.radius + 3) << ai->gameObject().name();
    }
    EXPECT_EQ(members, herd.count) << herd.name;
  }
  EXPECT_EQ(misplaced(), "");
}

TEST_F(FreeModeWildlife, AHuntKeepsEveryAnimalOnTheMeshAndTheGroundAndReplacesTheDead) {
  const char* minutes = std::getenv("EMBERWING_HUNT_MINUTES");
  const double seconds = 60.0 * (minutes != nullptr ? std::atof(minutes) : 10.0);
  spawner->respawnSeconds = 20;  // so that replacements come within the run
  game.run(2.5);
  BlendTreeController& creature = *BlendTreeController::Instance;
  auto* health = creature.gameObject().getComponent<Tamsu_Health>();
  health->MaxHitPoints = health->HitPoints = 1e9f;  // the hunter survives the wolves
  auto& input = game.input->scripted();
  const int start = GameManager::EnemyKilled;
  const int population = spawner->spawnedCount();

  // The hunter runs at the nearest animal its claws can hurt, claws it when close and breathes
  // fire a little farther out; after each kill it goes for the next. Its prey flees, freezes or
  // fights back. Every 30 s it moves on to the next herd, as a player would fly there.
  double t = 0;
  double lastClaw = -10;
  double lastFire = -10;
  double nextCheck = 5;
  double nextHerd = 30;
  std::set<std::string> seen;  // every animal met, by its name: replacements have new ones
  size_t herd = 0;
  while (t < seconds) {
    if (t >= nextHerd) {
      nextHerd += 30;
      herd = (herd + 1) % spawner->herds.size();
      const glm::vec2 c = spawner->herds[herd].center + glm::vec2(spawner->herds[herd].radius, 0);
      place(creature, c);
    }
    EnemyAI* prey = nullptr;
    float best = 1e9f;
    const glm::vec3 here = creature.transform().position();
    for (EnemyAI* ai : animals()) {
      if (!ai->enabled() || !ai->gameObject().compareTag("Enemy")) continue;
      const float d = glm::distance(here, ai->transform().position());
      if (d < best) {
        best = d;
        prey = ai;
      }
    }
    if (prey != nullptr) {
      const glm::vec3 to = prey->transform().position() - here;
      const glm::vec3 f = creature.transform().forward();
      const float error = std::remainder(glm::degrees(std::atan2(to.x, -to.z) - std::atan2(f.x, -f.z)), 360.0f);
      input.holdAxis("Horizontal", std::clamp(error / 20.0f, -1.0f, 1.0f));
      input.holdAxis("Vertical", best > 2.5f ? 1.0f : 0.0f);
      if (best < 4.0f && t - lastClaw > 1.0) {
        creature.Attack();
        lastClaw = t;
      }
      if (best < 7.0f && std::abs(error) < 20 && t - lastFire > 4.0) {
        creature.FireAttack();
        lastFire = t;
      }
    }
    game.world->runFrame(test::kFrame);
    t += test::kFrame;
    if (t >= nextCheck) {
      nextCheck += 5;
      for (const EnemyAI* ai : animals()) seen.insert(ai->gameObject().name());
      const std::string fault = misplaced();
      ASSERT_EQ(fault, "") << "at " << t << " s";
    }
  }
  const int kills = GameManager::EnemyKilled - start;
  std::printf("hunt of %.0f s: %d kills, %d of %d living\n", seconds, kills, spawner->livingCount(), population);
  EXPECT_GT(kills, 0) << "the hunter caught nothing";
  EXPECT_EQ(spawner->spawnedCount(), population);
  EXPECT_GT(static_cast<int>(seen.size()), population) << "the dead are replaced";
  EXPECT_GE(spawner->livingCount(), population - kills);
}

}  // namespace
