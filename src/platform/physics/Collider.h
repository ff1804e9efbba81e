#pragma once
// The base of every 3D collider. A collider gives its object a shape in the physics world:
// solid (bodies bounce off it) or a trigger volume (things pass through and are reported).
//
// A collider belongs to the nearest enabled Rigidbody on its object or an ancestor; without one
// it is static and follows its object's transform. Solid colliders of one body form its shape
// (a compound when there are several, or one off-centre); trigger colliders on a body move with
// their own object. Shape fields, and which body the collider belongs to, are settled when it is
// switched on (at the next physics step or query); after changing them at run time, or moving
// the collider under another parent, call rebuild().

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class Heightmap;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderEntry;
}

// What a collider asks the physics world to build. Sizes in metres, in the object's own axes,
// before the object's scale.
struct ColliderShape {
  enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh, Heightfield };
  Kind kind = Kind::Box;
  glm::vec3 size{1.0f};     // box: full edge lengths
  float radius = 0.5f;      // sphere, capsule
  float height = 2.0f;      // capsule: end to end, caps included
  int direction = 1;        // capsule axis: 0 x, 1 y, 2 z
  const std::vector<glm::vec3>* vertices = nullptr;  // mesh
  const std::vector<unsigned>* indices = nullptr;    // mesh: three per triangle
  std::shared_ptr<const Heightmap> heightmap;        // heightfield (world placed)
};

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};  // metres, in the object's own axes
  bool isTrigger = false;  // a volume that reports overlaps instead of colliding
  int layer = 0;           // 0..31, for query filters
  bool obstacle = false;   // static geometry the navigation mesh must go around
  // A trigger without a rigidbody that kinematic bodies (the animals moved by navigation) pass
  // through unseen: the ground and water volumes, which only the creature reacts to. Hundreds of
  // animals standing in them would otherwise be hundreds of overlaps to test every step.
  bool meetsKinematic = true;

  [[nodiscard]] virtual ColliderShape shape() const = 0;
  // The rigidbody this collider moves with, or nullptr when it is static.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  // Re-reads the shape fields, center and isTrigger.
  void rebuild();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  detail::ColliderEntry* entry_ = nullptr;  // owned by the physics world while registered
};

}  // namespace platform
