#pragma once
// The camera brain: after the scripts' lateUpdate it places every live virtual camera (follow,
// look-at, damping; kept out of the ground, the world's edge, rocks, trunks and the static props
// with a clear line to what it films: CameraObstacles), picks the live one, blends to it over
// its blendSeconds when it changes, and moves the main camera there. Runs headless too, so
// scripts that read the main camera's pose see the same thing with or without a window.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

class CameraBrain : public Service {
 public:
  // The virtual camera the main camera follows now (empty when none is live).
  [[nodiscard]] VirtualCamera* live() const { return live_.get(); }
  [[nodiscard]] bool blending() const { return blendLeft_ > 0; }

  // The point the live camera keeps in view (a follow camera's look-at point), for thinning the
  // foliage in front of it; false when the live camera films no such point.
  [[nodiscard]] bool focus(glm::vec3& point) const {
    point = focus_;
    return hasFocus_;
  }

 private:
  // ---- Service: called by the World's frame only ----
  void lateFrame(World& world, float dt) override;

  void place(World& world, VirtualCamera& cam, float dt);

  Ref<VirtualCamera> live_;
  glm::vec3 focus_{0.0f};
  bool hasFocus_ = false;
  glm::vec3 fromPosition_{0.0f};   // the main camera's pose when the blend began
  glm::quat fromRotation_{1, 0, 0, 0};
  float fromFov_ = 55;
  float blendLeft_ = 0;            // seconds of blending left
  float blendLength_ = 0;
};

}  // namespace platform
