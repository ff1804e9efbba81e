#pragma once
// A virtual camera: a place to film from, which the camera brain copies to the main camera
// while it is the live one. The live virtual camera is the enabled one (on an active object)
// with the highest priority; among equals, the one switched on last. Switching a virtual
// camera's object on or off is how scripts change the view (ground, flight, showcase cameras).
//
// With a follow target the camera keeps followOffset from it (in the target's heading: +Z
// behind, +Y above), gliding there with `damping`; with a look-at target it turns to face it.
// Without a follow target it films from its own object's pose (a showcase camera a script moves).
// With `avoidObstacles` and a follow or look-at target it keeps `clearance` from the solids and a
// clear line to the look-at point (CameraObstacles). The brain writes a follow camera's resulting
// pose back to its object; a camera without one keeps its own position, which stays the spot it
// wants (a script circling it goes on from there), and is filmed from `shotPosition`.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {

class VirtualCamera : public Component {
 public:
  VirtualCamera() { listAs<VirtualCamera>(); }
  Ref<GameObject> follow;                   // followed object, optional
  Ref<GameObject> lookAt;                   // looked-at object, optional
  int priority = 10;                        // higher wins
  glm::vec3 followOffset{0.0f, 3.5f, 9.0f};  // metres, in the follow target's heading frame
  glm::vec3 lookAtOffset{0.0f, 1.2f, 0.0f};  // metres above/around the look-at target
  float damping = 0.25f;                    // seconds to close about 63% of the gap; 0 snaps
  float fieldOfView = 55;                   // degrees, vertical
  float blendSeconds = 0.8f;                // length of the blend when this camera goes live
  bool avoidObstacles = true;               // keep out of the solids, with a clear line to the look-at point
  float clearance = 0.8f;                   // metres kept from the solids

  void onEnable() override;
  // Order in which virtual cameras were switched on (ties of priority go to the latest).
  [[nodiscard]] std::uint64_t activation() const { return activation_; }
  // True until the brain has placed it once (it then snaps instead of gliding).
  bool needsSnap = true;
  // The pose the brain films from, set by it every frame: the main camera's while this one is live.
  glm::vec3 shotPosition{0.0f};
  glm::quat shotRotation{1.0f, 0.0f, 0.0f, 0.0f};

 private:
  std::uint64_t activation_ = 0;
};

}  // namespace platform
