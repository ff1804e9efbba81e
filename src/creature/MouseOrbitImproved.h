#pragma once
// A third-person orbit camera round the object tagged "Player": the swipe axes turn it round
// the creature, the zoom axis changes its distance within the record's limits, and it glides to
// its place behind the creature. Nothing in the code switches it on; it works wherever the
// scene puts it (an object tagged "Player" must exist when it starts).
//
// Angles are degrees. `y` is the pitch of the view, positive looking down on the target; `x`
// the yaw, positive turning right seen from above. The camera sits `distance` metres behind
// the target along its view (the view's +Z, this engine's backward) and `height` above.

#include "creature/CamStats.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
class Rigidbody;
}  // namespace platform

class MouseOrbitImproved : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> target;  // the followed object's anchor
  platform::Ref<platform::Rigidbody> _rigidBody;  // the camera's own body, if any
  CamStats _stats;                             // distances
  float xSpeed = 120;                          // yaw rate
  float ySpeed = 120;                          // pitch rate
  float yMinLimit = -20;                       // lowest pitch, degrees
  float yMaxLimit = 80;                        // highest pitch, degrees
  float CamSpeed = 10;                         // glide rate towards the place, per second
  float x = 0;                                 // current yaw, degrees
  float y = 0;                                 // current pitch, degrees
  platform::Ref<platform::GameObject> FO;      // the object tagged "Player"

  void start() override;
  void update() override;

  static void Register(platform::TypeRegistry& registry);
};
