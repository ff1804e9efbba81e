#pragma once
// A virtual camera: a place to film from, which the camera brain copies to the main camera
// while it is the live one. The live virtual camera is the enabled one (on an active object)
// with the highest priority; among equals, the one switched on last. Switching a virtual
// camera's object on or off is how scripts change the view (ground, flight, showcase cameras).
//
// With a follow target the camera keeps followOffset from it (in the target's heading: +Z
// behind, +Y above), gliding there with `damping`; with a look-at target it turns to face it.
// Without either it films from its own object's pose (a showcase camera a script moves).
// The brain writes the resulting pose back to the virtual camera's object.

#include <cstdint>

#include <glm/glm.hpp>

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
  bool avoidObstacles = true;               // pull in along the line of sight out of ground and rocks
  float clearance = 0.8f;                   // metres kept from the ground and rocks

  void onEnable() override;
  // Order in which virtual cameras were switched on (ties of priority go to the latest).
  [[nodiscard]] std::uint64_t activation() const { return activation_; }
  // True until the brain has placed it once (it then snaps instead of gliding).
  bool needsSnap = true;

 private:
  std::uint64_t activation_ = 0;
};

}  // namespace platform
