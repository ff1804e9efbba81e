#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
// Coordinates: right-handed, metres, +Y up. An object's forward axis is -Z, its right +X
// (the OpenGL convention, so a camera's transform is its view directly). Rotations are unit
// quaternions. Euler angles, where used, are degrees (x pitch, y yaw, z roll) applied yaw, then
// pitch, then roll: positive yaw turns right seen from above, positive pitch lifts the nose,
// positive roll lowers the right side. A positive turn() turns right, like positive yaw.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }
  [[nodiscard]] Transform* parent() const;

  // Relative to the parent (or the world, for a root).
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  // World space, computed from the chain of parents.
  [[nodiscard]] glm::mat4 localToWorldMatrix() const;
  [[nodiscard]] glm::mat4 localMatrix() const;
  [[nodiscard]] glm::vec3 position() const;
  [[nodiscard]] glm::quat rotation() const;
  [[nodiscard]] glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);

  [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Moves by a world-space offset.
  void translate(const glm::vec3& worldOffset) { setPosition(position() + worldOffset); }
  // Moves by an offset given in the object's own axes (x right, y up, z backward).
  void translateLocal(const glm::vec3& ownOffset) { translate(rotation() * ownOffset); }
  // Turns about the world's up axis; positive degrees turn right seen from above.
  void turn(float degrees);
  // Turns so that forward points at a world position, keeping +Y up where possible.
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  [[nodiscard]] glm::vec3 transformPoint(const glm::vec3& local) const;
  [[nodiscard]] glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

 private:
  GameObject* owner_;
};

// Euler angles in degrees (x pitch up, y yaw right, z roll right) to a rotation.
glm::quat eulerDegrees(const glm::vec3& degrees);

}  // namespace platform
