#include "platform/render/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EnabledComponents.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Terrain.h"

namespace platform {

namespace {

// A rotation whose forward (-Z) points from `from` to `to`.
glm::quat lookRotation(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 dir = to - from;
  if (glm::dot(dir, dir) < 1e-8f) return {1, 0, 0, 0};
  dir = glm::normalize(dir);
  glm::vec3 up(0, 1, 0);
  if (std::abs(dir.y) > 0.999f) up = glm::vec3(0, 0, 1);
  return glm::quatLookAtRH(dir, up);
}

float smoothstep01(float t) { return t * t * (3 - 2 * t); }

}  // namespace

glm::vec3 CameraBrain::clearLineOfSight(const World& world, const Heightmap* ground, const glm::vec3& pivot,
                                        const glm::vec3& desired, float clearance) {
  std::vector<glm::vec4> rocks;
  for (Vegetation* v : EnabledComponents<Vegetation>::in(world)) {
    const auto& r = v->obstacles();
    rocks.insert(rocks.end(), r.begin(), r.end());
  }
  auto blocked = [&](const glm::vec3& p) {
    if (ground != nullptr && p.y < ground->height(p.x, p.z) + clearance) return true;
    for (const glm::vec4& s : rocks) {
      const glm::vec3 d = p - glm::vec3(s);
      const float r = s.w + clearance;
      if (glm::dot(d, d) < r * r) return true;
    }
    return false;
  };
  constexpr int kSamples = 32;  // along the line; 9 m lines are checked every ~30 cm
  glm::vec3 result = desired;
  for (int i = 1; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    if (blocked(glm::mix(pivot, desired, t))) {
      result = glm::mix(pivot, desired, static_cast<float>(i - 1) / kSamples);
      break;
    }
  }
  if (ground != nullptr) result.y = std::max(result.y, ground->height(result.x, result.z) + clearance);
  return result;
}

void CameraBrain::place(World& world, VirtualCamera& cam, float dt) {
  Transform& t = cam.transform();
  GameObject* follow = cam.follow.get();
  GameObject* lookAt = cam.lookAt.get();
  glm::vec3 position = t.position();
  if (follow != nullptr) {
    const Transform& ft = follow->transform();
    const glm::vec3 fwd = ft.forward();
    const float yaw = std::atan2(-fwd.x, -fwd.z);  // heading only: the camera does not roll or pitch with it
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    const glm::vec3 desired = ft.position() + heading * cam.followOffset;
    if (cam.needsSnap || cam.damping <= 0) {
      position = desired;
    } else {
      position = glm::mix(position, desired, 1.0f - std::exp(-dt / cam.damping));
    }
  }
  glm::quat rotation = t.rotation();
  if (lookAt != nullptr) {
    rotation = lookRotation(position, lookAt->transform().position() + cam.lookAtOffset);
  }
  if (cam.avoidObstacles && follow != nullptr) {
    const glm::vec3 pivot = (lookAt != nullptr ? lookAt->transform().position() : follow->transform().position()) +
                            cam.lookAtOffset;
    const Terrain* terrain = Terrain::find(world);
    position = clearLineOfSight(world, terrain != nullptr ? terrain->heightmap.get() : nullptr, pivot, position,
                                cam.clearance);
    if (lookAt != nullptr) rotation = lookRotation(position, pivot);
  }
  cam.needsSnap = false;
  t.setPosition(position);
  t.setRotation(rotation);
}

void CameraBrain::lateFrame(World& world, float /*dt*/) {
  const float dt = world.time().unscaledDeltaTime;  // cameras glide on in a paused game
  VirtualCamera* best = nullptr;
  for (VirtualCamera* cam : EnabledComponents<VirtualCamera>::in(world)) {
    if (!cam->isActiveAndEnabled()) continue;
    place(world, *cam, dt);
    if (best == nullptr || cam->priority > best->priority ||
        (cam->priority == best->priority && cam->activation() > best->activation())) {
      best = cam;
    }
  }
  Camera* main = Camera::main(world);
  if (best == nullptr) {
    live_ = {};
    return;
  }
  if (best != live_.get()) {
    // A switch: blend from wherever the main camera is now; the very first camera cuts in.
    if (main != nullptr && live_) {
      fromPosition_ = main->transform().position();
      fromRotation_ = main->transform().rotation();
      fromFov_ = main->fieldOfView;
      blendLength_ = best->blendSeconds;
      blendLeft_ = best->blendSeconds;
    } else {
      blendLeft_ = 0;
    }
    live_ = Ref<VirtualCamera>(best);
  } else if (blendLeft_ > 0) {
    blendLeft_ = std::max(0.0f, blendLeft_ - dt);
  }
  if (main == nullptr) return;
  const Transform& target = best->transform();
  glm::vec3 position = target.position();
  glm::quat rotation = target.rotation();
  float fov = best->fieldOfView;
  if (blendLeft_ > 0 && blendLength_ > 0) {
    const float k = smoothstep01(1.0f - blendLeft_ / blendLength_);
    position = glm::mix(fromPosition_, position, k);
    rotation = glm::slerp(fromRotation_, rotation, k);
    fov = glm::mix(fromFov_, fov, k);
  }
  main->transform().setPosition(position);
  main->transform().setRotation(rotation);
  main->fieldOfView = fov;
}

}  // namespace platform
