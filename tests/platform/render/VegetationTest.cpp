// The vegetation's scatter and its clearings.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"

using namespace platform;

namespace {

// A flat 128 m meadow 6 m above the water, scattered with trees and rocks by the same seed.
Vegetation& meadow(World& world, std::vector<glm::vec3> clearings) {
  const int res = 65;
  GameObject& ground = world.createObject("Terrain");
  ground.addComponent<Terrain>().heightmap =
      std::make_shared<Heightmap>(128.0f, res, std::vector<float>(static_cast<size_t>(res * res), 6.0f), 0.0f);
  auto& plants = ground.addComponent<Vegetation>();
  plants.trees = 400;
  plants.rocks = 60;
  plants.grass = 200;
  plants.clearRadius = 0;
  plants.clearings = std::move(clearings);
  return plants;
}

// A clearing packs x, z and radius into a vec3, so its y is compared with the point's z, and
// height plays no part. For (20, -10, 25), a point at x 40, z 5 is 20 and 15 away, a distance of
// exactly 25, and counts as outside.
bool inside(const glm::vec3& p, const glm::vec3& clearing) {
  return glm::length(glm::vec2(p.x - clearing.x, p.z - clearing.y)) < clearing.z;
}

TEST(Vegetation, AClearingLeavesOutTheTreesAndRocksInsideItAndMovesNoOther) {
  World plain;
  World cleared;
  const glm::vec3 clearing(20, -10, 25);  // x, z, radius
  const Vegetation& all = meadow(plain, {});
  const Vegetation& some = meadow(cleared, {clearing});
  std::vector<Vegetation::Instance> expected;
  int grassInside = 0;
  for (const Vegetation::Instance& i : all.instances()) {
    if (i.kind == Vegetation::Kind::Grass) grassInside += inside(i.position, clearing) ? 1 : 0;
    // Grass stays even inside the clearing; only trees and rocks there are dropped from the
    // expected list.
    if (i.kind == Vegetation::Kind::Grass || !inside(i.position, clearing)) expected.push_back(i);
  }
  // Without this and the grass check below, a clearing that happened to cover no plants would let
  // the test pass without proving anything.
  ASSERT_LT(expected.size(), all.instances().size()) << "the clearing had trees or rocks in it";
  ASSERT_GT(grassInside, 0);
  ASSERT_EQ(some.instances().size(), expected.size());
  // Compared in order and exactly: a scatter in which leaving out one plant shifted the random
  // draws for later ones would fail here.
  for (size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(some.instances()[n].position, expected[n].position);
    EXPECT_EQ(some.instances()[n].kind, expected[n].kind);
  }
  for (const Vegetation::Trunk& t : some.trunks()) EXPECT_FALSE(inside(t.base, clearing));
  for (const glm::vec4& r : some.obstacles()) EXPECT_FALSE(inside(glm::vec3(r), clearing));
}

}  // namespace
