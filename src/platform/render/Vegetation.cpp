/*
 * Scatters trees, rocks and grass over a heightmap and derives the solid trunks and rock spheres
 * from them. Every public getter first runs the scatter, which returns at once while the map is
 * the one it last used; otherwise it refills the three cached lists together. Candidates are drawn
 * from one seeded generator, tested against the rules of their kind, thinned by the extra
 * clearings and only then turned into solids.
 */
#include "platform/render/Vegetation.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/core/World.h"
#include "platform/terrain/Terrain.h"

namespace platform {

namespace {
constexpr float kRockRadius = 1.0f;  // radius of the "rock" shape at scale 1
// The "pine" and "broadleaf" shapes at scale 1: trunk radius at the ground, top of the tree.
constexpr float kPineTrunk = 0.25f, kPineTop = 5.8f;
constexpr float kBroadleafTrunk = 0.3f, kBroadleafTop = 4.7f;
}  // namespace

const std::vector<Vegetation::Instance>& Vegetation::instances() const {
  scatter();
  return instances_;
}

const std::vector<glm::vec4>& Vegetation::obstacles() const {
  scatter();
  return obstacles_;
}

const std::vector<Vegetation::Trunk>& Vegetation::trunks() const {
  scatter();
  return trunks_;
}

// Returns references to the cached lists, not copies: a later scatter over another map changes
// what the caller sees.
Vegetation::Solids Vegetation::solidsOver(const std::shared_ptr<const Heightmap>& map) const {
  scatterOver(map);
  return {trunks_, obstacles_};
}

void Vegetation::scatter() const {
  const Terrain* terrain = Terrain::find(world());
  scatterOver(terrain != nullptr ? terrain->heightmap : nullptr);
}

void Vegetation::scatterOver(const std::shared_ptr<const Heightmap>& map) const {
  // Only a different map triggers a new scatter; changing the seed, counts or clearings alone does
  // not. The weak pointer compares maps without keeping the old one alive.
  if (scattered_ && map == scatteredFor_.lock()) return;
  scattered_ = true;
  scatteredFor_ = map;
  instances_.clear();
  obstacles_.clear();
  trunks_.clear();
  if (!map) return;

  std::mt19937 rng(static_cast<std::uint32_t>(seed));
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float half = map->size() * 0.5f;
  const float water = map->waterLevel();
  // Tries up to six spots per item wanted, so unsuitable ground yields fewer items instead of an
  // endless loop. The kinds share one generator, so changing the order of the calls, or one kind's
  // count, moves the kinds placed after it.
  auto place = [&](Kind kind, int count, auto&& suits) {
    const long long maxTries = static_cast<long long>(count) * 6;
    for (long long tries = 0, placed = 0; placed < count && tries < maxTries; ++tries) {
      // Keeps to the inner 97% around the origin: a map 200 metres wide gets positions from -97 to
      // 97.
      const float x = (unit(rng) * 2 - 1) * half * 0.97f;
      const float z = (unit(rng) * 2 - 1) * half * 0.97f;
      const float y = map->height(x, z);
      const glm::vec3 n = map->normal(x, z);
      const float slope = std::sqrt(std::max(0.0f, 1 - n.y * n.y)) / std::max(n.y, 1e-3f);
      const float yaw = unit(rng) * 2 * std::numbers::pi_v<float>;
      const float scale = 0.7f + 0.6f * unit(rng);
      // Tested after all of the try's random draws, so a rejected spot uses up as many as an
      // accepted one.
      if (!suits(x, z, y - water, slope)) continue;
      instances_.push_back({{x, y, z}, yaw, scale, kind});
      ++placed;
    }
  };
  const auto outsideClearing = [&](float x, float z) { return x * x + z * z > clearRadius * clearRadius; };
  place(Kind::Pine, trees * 3 / 5, [&](float x, float z, float above, float slope) {
    return outsideClearing(x, z) && above > 1.5f && above < treeLine && slope < maxTreeSlope;
  });
  // Subtracting gives broadleaf trees the rounding remainder: 7 trees become 4 pines and 3
  // broadleaf. Their limits are tighter than the pines', 14.4 metres and slope 0.36 by default.
  place(Kind::Broadleaf, trees - trees * 3 / 5, [&](float x, float z, float above, float slope) {
    return outsideClearing(x, z) && above > 1.0f && above < treeLine * 0.6f && slope < maxTreeSlope * 0.8f;
  });
  place(Kind::Rock, rocks, [&](float x, float z, float above, float) { return outsideClearing(x, z) && above > 0.2f; });
  place(Kind::Grass, grass, [&](float, float, float above, float slope) {
    return above > 0.8f && above < treeLine * 0.7f && slope < 0.6f;
  });
  const auto inClearing = [&](const Instance& inst) {
    if (inst.kind == Kind::Grass) return false;
    for (const glm::vec3& c : clearings) {
      // A clearing packs x, z and radius into a vec3, so c.y is a z coordinate here.
      const float dx = inst.position.x - c.x, dz = inst.position.z - c.y;
      if (dx * dx + dz * dz < c.z * c.z) return true;
    }
    return false;
  };
  // Must come before the loop below, or removed trees and rocks would leave invisible solids
  // behind.
  std::erase_if(instances_, inClearing);
  for (Instance& inst : instances_) {
    if (inst.kind == Kind::Pine) trunks_.push_back({inst.position, kPineTrunk * inst.scale, kPineTop * inst.scale});
    if (inst.kind == Kind::Broadleaf) trunks_.push_back({inst.position, kBroadleafTrunk * inst.scale, kBroadleafTop * inst.scale});
    if (inst.kind != Kind::Rock) continue;
    // Enlarges the stored instance first, so the drawn rock and its sphere share one size, from
    // 0.98 to 1.82.
    inst.scale *= 1.4f;
    obstacles_.emplace_back(inst.position, kRockRadius * inst.scale);
  }
}

}  // namespace platform
