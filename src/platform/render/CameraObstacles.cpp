#include "platform/render/CameraObstacles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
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
constexpr int kMostPassed = 8;           // surfaces of props holding the start a line goes through, at most
constexpr float kPastSurface = 0.01f;    // metres a line goes on past a surface it passes through
constexpr float kTouch = 0.01f;          // metres: a point this near a prop's surface is in it

}  // namespace

CameraObstacles::CameraObstacles(World& world, const glm::vec3& around, float reach) {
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
    // The solids the scene gives the rocks and trunks hang below the vegetation's object: they are
    // known above one by one (a trunk the creature walked into is passed through on its own).
    if (propFilter_.ignoreRoot == nullptr) propFilter_.ignoreRoot = &v->gameObject();
  }
  propFilter_.onlyStatic = true;
  // Most places have no prop within reach: then the physics world is not asked again.
  if (auto* physics = world.service<PhysicsWorld>();
      physics != nullptr && !physics->overlapSphere(around, reach, propFilter_).empty()) {
    props_ = physics;
  }
}

CameraObstacles::CameraObstacles(const Heightmap* ground, std::vector<glm::vec4> rocks,
                                 std::vector<Vegetation::Trunk> trunks, PhysicsWorld* props)
    : ground_(ground), rocks_(std::move(rocks)), trunks_(std::move(trunks)), props_(props) {
  propFilter_.onlyStatic = true;
}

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

bool CameraObstacles::propBlocks(const glm::vec3& p, float margin, const std::vector<const Collider*>& passed) const {
  if (props_ == nullptr) return false;
  for (const Ref<Collider>& c : props_->overlapSphere(p, std::max(margin, kTouch), propFilter_)) {
    if (std::find(passed.begin(), passed.end(), c.get()) == passed.end()) return true;
  }
  return false;
}

std::vector<const Collider*> CameraObstacles::propsHolding(const glm::vec3& p) const {
  std::vector<const Collider*> held;
  if (props_ == nullptr) return held;
  for (const Ref<Collider>& c : props_->overlapSphere(p, kLineMargin, propFilter_)) held.push_back(c.get());
  return held;
}

float CameraObstacles::propLine(const glm::vec3& from, const glm::vec3& to,
                                const std::vector<const Collider*>& passed) const {
  const float length = glm::length(to - from);
  if (props_ == nullptr || length < 1e-4f) return 1;
  const glm::vec3 dir = (to - from) / length;
  float along = 0;  // metres of the line known clear
  for (int k = 0; k <= kMostPassed; ++k) {
    RaycastHit hit;
    if (!props_->raycast(from + dir * along, dir, length - along, hit, propFilter_)) return 1;
    along += hit.distance;
    if (std::find(passed.begin(), passed.end(), hit.collider.get()) == passed.end()) break;
    along += kPastSurface;
    if (along >= length) return 1;
  }
  return along / length;
}

bool CameraObstacles::blocked(const glm::vec3& p, float margin) const {
  if (groundBlocks(p, margin)) return true;
  for (size_t i = 0; i < rocks_.size(); ++i) {
    if (rockBlocks(i, p, margin)) return true;
  }
  for (size_t i = 0; i < trunks_.size(); ++i) {
    if (trunkBlocks(i, p, margin)) return true;
  }
  return propBlocks(p, margin, {});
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
  const std::vector<const Collider*> props = propsHolding(from);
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
  // The line's open stretch: up to the first prop it meets, then up to the first other solid.
  const float propsEnd = propLine(from, to, props);
  int open = 0;
  for (int s = 1; s <= steps; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    if (t > propsEnd || hits(glm::mix(from, to, t), kLineMargin, std::min(kLineMargin, groundMargin))) break;
    open = s;
  }
  // The farthest stop on it that keeps the margin; the props, the dearest to ask, last.
  for (int s = open; s >= 1; --s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    const glm::vec3 p = glm::mix(from, to, t);
    if (!hits(p, margin, groundMargin) && !propBlocks(p, margin, props)) return t;
  }
  return 0;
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
    // Under a roof (a bridge's deck, an overhang): the offset turned down, halfway and then level
    // with the pivot, goes in under it.
    for (const float lower : {0.5f, 0.0f}) {
      if (bestShare >= kClearEnough || elevation <= 0) break;
      const float e = elevation * lower;
      const glm::vec3 dir(away.x * std::cos(e), std::sin(e), away.y * std::cos(e));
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
