// Where the world's contact volumes lie: every pickup coin of free mode and of each career level
// is a trigger the creature can reach, on foot (its volume reaches down to the ground, or to a
// water's bed) or in flight (above the ground, within the flight-height slider's 20-110 m), and a
// level's coins never push its reward past the career cap.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "creature/Doors.h"
#include "creature/coin.h"
#include "level/GameManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

constexpr float kFlightLow = 20, kFlightHigh = 110;  // the flight-height slider, metres
constexpr float kCreatureHeight = 1.5f;              // a standing creature's body reaches this high
constexpr int kCoinsPerPickup = 25;
constexpr int kCareerRewardCap = 2500;

struct Volume {
  float bottom, top, ground;
};

Volume volumeOf(const test::GameSceneWorld& game, const platform::GameObject& o) {
  const auto* box = o.getComponent<platform::BoxCollider>();
  if (box == nullptr) throw std::logic_error(o.name() + " has no box collider");
  const glm::vec3 c = o.transform().position() + box->center;
  const float ground = platform::Terrain::find(*game.world)->heightmap->height(c.x, c.z);
  return {c.y - box->size.y / 2, c.y + box->size.y / 2, ground};
}

bool onFoot(const Volume& v) { return v.bottom <= v.ground + kCreatureHeight && v.top >= v.ground + 0.3f; }
bool inFlight(const Volume& v) { return v.bottom >= v.ground + 2 && v.top >= kFlightLow && v.bottom <= kFlightHigh; }

// Calls f on every object under `root` (active or not) carrying T.
template <class T, class F>
void eachWith(platform::GameObject& root, F f) {
  if (root.getComponent<T>() != nullptr) f(root);
  for (size_t i = 0; i < root.childCount(); ++i) eachWith<T>(*root.child(i), f);
}

TEST(ContactPlaces, EveryCoinAndDoorIsReachableAndCoinsFitTheReward) {
  test::GameSceneWorld game(0, 2, 0);
  ASSERT_TRUE(game.loaded);
  const int fixed = GameUIManager::Instance->FixedReward;
  int freeCoins = 0;
  eachWith<coin>(*GameManager::instance->FreeMode, [&](platform::GameObject& o) {
    ++freeCoins;
    const auto* box = o.getComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr) << o.name();
    EXPECT_TRUE(box->isTrigger) << o.name();
    const Volume v = volumeOf(game, o);
    EXPECT_TRUE(onFoot(v) || inFlight(v))
        << "free mode " << o.name() << ": " << v.bottom << "-" << v.top << " m over ground at " << v.ground;
  });
  EXPECT_GT(freeCoins, 0);
  const auto& levels = GameManager::instance->Levels;
  ASSERT_EQ(levels.size(), 20u);
  for (size_t i = 1; i < levels.size(); ++i) {  // level 1, the tutorial, pays nothing
    platform::GameObject& level = *levels[i];
    SCOPED_TRACE(level.name());
    int coins = 0;
    eachWith<coin>(level, [&](platform::GameObject& o) {
      ++coins;
      const auto* box = o.getComponent<platform::BoxCollider>();
      ASSERT_NE(box, nullptr) << o.name();
      EXPECT_TRUE(box->isTrigger) << o.name();
      const Volume v = volumeOf(game, o);
      EXPECT_TRUE(onFoot(v) || inFlight(v))
          << o.name() << ": " << v.bottom << "-" << v.top << " m over ground at " << v.ground;
    });
    EXPECT_GE(coins, 3);
    const int levelNumber = static_cast<int>(i) + 1;
    EXPECT_LE(fixed * levelNumber + coins * kCoinsPerPickup, kCareerRewardCap);
  }
  int doors = 0;
  const auto door = [&](platform::GameObject& o) {
    ++doors;
    EXPECT_TRUE(onFoot(volumeOf(game, o))) << o.name();
  };
  eachWith<Doors>(game.object("Props"), door);
  for (const auto& level : levels) eachWith<Doors>(*level, door);
  EXPECT_GT(doors, 0);
}

}  // namespace
