#pragma once
// The camera brain: after the scripts' lateUpdate it places every live virtual camera (follow,
// look-at, damping, never inside the ground or a rock), picks the live one, blends to it over
// its blendSeconds when it changes, and moves the main camera there. Runs headless too, so
// scripts that read the main camera's pose see the same thing with or without a window.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

class Heightmap;

class CameraBrain : public Service {
 public:
  // The virtual camera the main camera follows now (empty when none is live).
  [[nodiscard]] VirtualCamera* live() const { return live_.get(); }
  [[nodiscard]] bool blending() const { return blendLeft_ > 0; }

  // Moves `desired` towards `pivot` along the line between them until the line is clear of the
  // ground and of the rocks, keeping `clearance` metres; then lifts it above the ground.
  [[nodiscard]] static glm::vec3 clearLineOfSight(const World& world, const Heightmap* ground, const glm::vec3& pivot,
                                                  const glm::vec3& desired, float clearance);

 private:
  // ---- Service: called by the World's frame only ----
  void lateFrame(World& world, float dt) override;

  void place(World& world, VirtualCamera& cam, float dt);

  Ref<VirtualCamera> live_;
  glm::vec3 fromPosition_{0.0f};   // the main camera's pose when the blend began
  glm::quat fromRotation_{1, 0, 0, 0};
  float fromFov_ = 55;
  float blendLeft_ = 0;            // seconds of blending left
  float blendLength_ = 0;
};

}  // namespace platform
