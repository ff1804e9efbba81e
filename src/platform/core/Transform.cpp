/*
 * Converts between an object's local pose and world space. Only the local values are stored; world
 * values are worked out on each call by recursing up the parents, so a moved parent shows at once
 * in its children. The world setters go the other way, undoing the parent's pose before storing.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace platform {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p != nullptr ? &p->transform() : nullptr;
}

glm::mat4 Transform::localMatrix() const {
  // Points are scaled first, then rotated, then moved: unrotated, with scale 2 and position (5, 0,
  // 0), the point (1, 0, 0) lands at (7, 0, 0).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
  const Transform* p = parent();
  return p != nullptr ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p != nullptr ? p->transformPoint(localPosition) : localPosition;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p != nullptr ? p->rotation() * localRotation : localRotation;
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplied per axis, without regard to rotations between the levels.
  return p != nullptr ? p->lossyScale() * localScale : localScale;
}

void Transform::setPosition(const glm::vec3& world) {
  const Transform* p = parent();
  localPosition = p != nullptr ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const glm::quat& world) {
  const Transform* p = parent();
  // Normalizing keeps rounding errors from building up over repeated turns.
  localRotation = glm::normalize(p != nullptr ? glm::inverse(p->rotation()) * world : world);
}

void Transform::turn(float degrees) {
  // Multiplying on the left turns about the world's axis, not the object's own. The minus makes
  // turn(90) swing forward from -Z to +X.
  setRotation(glm::angleAxis(glm::radians(-degrees), glm::vec3(0, 1, 0)) * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 from = position();
  glm::vec3 dir = target - from;
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Within about 0.8 degrees of up, the sideways axis is ill-defined, so another up is used.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAtRH gives the rotation whose -Z points along dir: exactly our forward.
  setRotation(glm::quatLookAtRH(dir, up));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat eulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(-r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(-r.z, glm::vec3(0, 0, 1));
}

}  // namespace platform
