#include "platform/render/CameraBrain.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraObstacles.h"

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

constexpr float kCutOver = 1.0f;  // metres a solid would push a gliding camera by, beyond which it cuts

}  // namespace

void CameraBrain::place(World& world, VirtualCamera& cam, float dt) {
  Transform& t = cam.transform();
  GameObject* follow = cam.follow.get();
  GameObject* lookAt = cam.lookAt.get();
  // A follow camera's spot is worked out here and kept on its object. A camera without one (a
  // showcase camera a script circles) keeps its object's pose as the spot it wants; it is filmed
  // from there, or, when that is in a solid or the look-at point is hidden, from clear of them.
  const bool avoid = cam.avoidObstacles && (follow != nullptr || lookAt != nullptr);
  const glm::vec3 pivot =
      (lookAt != nullptr ? lookAt->transform().position() : (follow != nullptr ? follow->transform().position() : t.position())) +
      cam.lookAtOffset;
  std::optional<CameraObstacles> obstacles;
  if (avoid) {
    const float reach = follow != nullptr ? glm::length(cam.followOffset) : glm::length(t.position() - pivot);
    obstacles.emplace(world, pivot, reach + cam.clearance + 1);
  }
  glm::vec3 position = t.position();
  if (follow != nullptr) {
    const Transform& ft = follow->transform();
    const glm::vec3 fwd = ft.forward();
    const float yaw = std::atan2(-fwd.x, -fwd.z);  // heading only: the camera does not roll or pitch with it
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    glm::vec3 desired = ft.position() + heading * cam.followOffset;
    // Where it would be, clear of the solids; it glides there, and the glide itself keeps clear.
    if (avoid) desired = obstacles->place(pivot, desired, cam.clearance);
    if (cam.needsSnap || cam.damping <= 0) {
      position = desired;
    } else {
      position = glm::mix(position, desired, 1.0f - std::exp(-dt / cam.damping));
    }
    if (avoid) {
      const glm::vec3 kept = obstacles->place(pivot, position, cam.clearance);
      // Gliding between two clear spots through a solid's shadow (round the tower the line went
      // past): it cuts to the spot it wants rather than creep along the solid's face.
      position = glm::distance(kept, position) > kCutOver ? desired : kept;
    }
  } else if (avoid) {
    position = obstacles->place(pivot, position, cam.clearance);
  }
  cam.needsSnap = false;
  cam.shotPosition = position;
  cam.shotRotation = lookAt != nullptr ? lookRotation(position, pivot) : t.rotation();
  if (follow != nullptr) t.setPosition(position);
  if (lookAt != nullptr) t.setRotation(lookRotation(t.position(), pivot));
}

void CameraBrain::lateFrame(World& world, float /*dt*/) {
  const float dt = world.time().unscaledDeltaTime;  // cameras glide on in a paused game
  VirtualCamera* best = nullptr;
  for (VirtualCamera* cam : world.enabled<VirtualCamera>()) {
    place(world, *cam, dt);
    if (best == nullptr || cam->priority > best->priority ||
        (cam->priority == best->priority && cam->activation() > best->activation())) {
      best = cam;
    }
  }
  Camera* main = Camera::main(world);
  hasFocus_ = best != nullptr && best->lookAt;
  if (hasFocus_) focus_ = best->lookAt->transform().position() + best->lookAtOffset;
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
  glm::vec3 position = best->shotPosition;
  glm::quat rotation = best->shotRotation;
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
