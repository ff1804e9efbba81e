#include "platform/render/CameraObstacles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"

namespace platform {

namespace {

constexpr float kStep = 0.2f;            // metres between the points tested along a line
constexpr float kLineMargin = 0.1f;      // metres a line of sight keeps from solids: with points kStep
                                         // apart, no line through a solid slips between two of them
constexpr float kPullInShare = 0.5f;     // pulled in closer than this share of its distance: lift instead
constexpr float kClearEnough = 0.85f;    // a lifted line clear over this share is taken at once
constexpr float kLiftStep = 15;          // degrees the offset is turned up at each try
constexpr float kMostLift = 75;          // degrees: the last try
constexpr float kSteepest = 85;          // degrees of elevation a lifted camera never passes
constexpr float kCliffProbe = 0.7f;      // share of the margin at which the ground around is probed

}  // namespace

CameraObstacles::CameraObstacles(const World& world, const glm::vec3& around, float reach) {
  if (const Terrain* terrain = Terrain::find(world)) ground_ = terrain->heightmap.get();
  const glm::vec2 at(around.x, around.z);
  const auto near = [&](const glm::vec3& p, float size) {
    return glm::length(glm::vec2(p.x, p.z) - at) < reach + size;
  };
  for (const Vegetation* v : world.enabled<Vegetation>()) {
    for (const glm::vec4& r : v->obstacles()) {
      if (near(glm::vec3(r), r.w)) rocks_.push_back(r);
    }
    for (const Vegetation::Trunk& t : v->trunks()) {
      if (near(t.base, t.radius)) trunks_.push_back(t);
    }
  }
}

CameraObstacles::CameraObstacles(const Heightmap* ground, std::vector<glm::vec4> rocks,
                                 std::vector<Vegetation::Trunk> trunks)
    : ground_(ground), rocks_(std::move(rocks)), trunks_(std::move(trunks)) {}

// A ball of radius `margin` at p against the height field: the ground under it, the ground
// around it (a cliff face beside it) and the world's edge, past which there is no ground.
bool CameraObstacles::groundBlocks(const glm::vec3& p, float margin) const {
  if (ground_ == nullptr) return false;
  const float half = ground_->size() * 0.5f;
  if (std::fabs(p.x) > half - margin || std::fabs(p.z) > half - margin) return true;
  if (p.y < ground_->height(p.x, p.z) + margin) return true;
  constexpr int kAround = 8;
  for (int k = 0; k < kAround; ++k) {
    const float a = static_cast<float>(k) * 2 * std::numbers::pi_v<float> / kAround;
    const glm::vec2 d(std::cos(a), std::sin(a));
    // Ground within the ball at a share of its radius aside, or at its rim level a radius aside.
    const glm::vec2 q1 = glm::vec2(p.x, p.z) + d * margin * kCliffProbe;
    const glm::vec2 q2 = glm::vec2(p.x, p.z) + d * margin;
    const float dropAtQ1 = margin * std::sqrt(1 - kCliffProbe * kCliffProbe);
    if (ground_->height(q1.x, q1.y) > p.y - dropAtQ1) return true;
    if (ground_->height(q2.x, q2.y) > p.y) return true;
  }
  return false;
}

bool CameraObstacles::rockBlocks(size_t i, const glm::vec3& p, float margin) const {
  const glm::vec4& r = rocks_[i];
  return glm::length(p - glm::vec3(r)) < r.w + margin;
}

bool CameraObstacles::trunkBlocks(size_t i, const glm::vec3& p, float margin) const {
  const Vegetation::Trunk& t = trunks_[i];
  if (p.y < t.base.y - margin || p.y > t.base.y + t.height + margin) return false;
  return glm::length(glm::vec2(p.x - t.base.x, p.z - t.base.z)) < t.radius + margin;
}

bool CameraObstacles::blocked(const glm::vec3& p, float margin) const {
  if (groundBlocks(p, margin)) return true;
  for (size_t i = 0; i < rocks_.size(); ++i) {
    if (rockBlocks(i, p, margin)) return true;
  }
  for (size_t i = 0; i < trunks_.size(); ++i) {
    if (trunkBlocks(i, p, margin)) return true;
  }
  return false;
}

float CameraObstacles::clearFraction(const glm::vec3& from, const glm::vec3& to, float margin) const {
  // Solids that hold the start are passed through; the ground then only has to stay below.
  const float groundMargin = groundBlocks(from, margin) ? 0.0f : margin;
  std::vector<size_t> rocks;
  std::vector<size_t> trunks;
  for (size_t i = 0; i < rocks_.size(); ++i) {
    if (!rockBlocks(i, from, kLineMargin)) rocks.push_back(i);
  }
  for (size_t i = 0; i < trunks_.size(); ++i) {
    if (!trunkBlocks(i, from, kLineMargin)) trunks.push_back(i);
  }
  // The line may pass close by a solid (the view still gets through); only where the camera
  // stops must it keep its margin. The answer is the farthest such stop before the line meets
  // a solid.
  const auto hits = [&](const glm::vec3& p, float m, float mGround) {
    if (groundBlocks(p, mGround)) return true;
    for (size_t i : rocks) {
      if (rockBlocks(i, p, m)) return true;
    }
    for (size_t i : trunks) {
      if (trunkBlocks(i, p, m)) return true;
    }
    return false;
  };
  const float length = glm::length(to - from);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
  float share = 0;
  for (int s = 1; s <= steps; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    const glm::vec3 p = glm::mix(from, to, t);
    if (hits(p, kLineMargin, std::min(kLineMargin, groundMargin))) break;
    if (!hits(p, margin, groundMargin)) share = t;
  }
  return share;
}

glm::vec3 CameraObstacles::place(const glm::vec3& pivot, const glm::vec3& desired, float clearance) const {
  const glm::vec3 offset = desired - pivot;
  const float distance = glm::length(offset);
  if (distance < 1e-3f) return desired;
  const float straight = clearFraction(pivot, desired, clearance);
  if (straight >= 1) return desired;
  glm::vec3 best = pivot + offset * straight;
  float bestShare = straight;
  if (straight < kPullInShare) {
    // Lift: turn the offset upwards about the level axis across it, keeping its length.
    const glm::vec2 flat(offset.x, offset.z);
    const float level = glm::length(flat);
    const glm::vec2 away = level > 1e-3f ? flat / level : glm::vec2(0, 1);
    const float elevation = std::atan2(offset.y, level);
    for (float lift = kLiftStep; lift <= kMostLift; lift += kLiftStep) {
      const float e = std::min(elevation + glm::radians(lift), glm::radians(kSteepest));
      const glm::vec3 dir(away.x * std::cos(e), std::sin(e), away.y * std::cos(e));
      const glm::vec3 candidate = pivot + dir * distance;
      const float share = clearFraction(pivot, candidate, clearance);
      if (share > bestShare) {
        bestShare = share;
        best = pivot + dir * distance * share;
      }
      if (share >= kClearEnough) break;
    }
    // Still close: swing round the pivot, a little and then more, either way.
    for (const float swing : {30.0f, -30.0f, 60.0f, -60.0f}) {
      if (bestShare >= kClearEnough) break;
      const glm::vec3 dir = glm::angleAxis(glm::radians(swing), glm::vec3(0, 1, 0)) * (offset / distance);
      const float share = clearFraction(pivot, pivot + dir * distance, clearance);
      if (share > bestShare) {
        bestShare = share;
        best = pivot + dir * distance * share;
      }
    }
  }
  return best;
}

}  // namespace platform
