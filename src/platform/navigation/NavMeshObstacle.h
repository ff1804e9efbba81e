#pragma once
// Marks its object as something animals walk round: a box of `size` metres, centred `center`
// metres from the object's origin in its own axes, turned and scaled with the object. The box's
// footprint is cut out of the navigation mesh when the scene's mesh is baked. Switching an
// obstacle on or off has the mesh re-baked at the next physics step; moving one does not.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/navigation/NavMeshInput.h"

namespace platform {

class TypeRegistry;

class NavMeshObstacle : public Component {
 public:
  glm::vec3 size{1.0f};    // metres along the object's own x, y, z
  glm::vec3 center{0.0f};  // metres from the object's origin, in its own axes

  // The box in world space, as a footprint and a height range.
  [[nodiscard]] NavMeshInput::Obstacle volume() const;

  void onEnable() override;
  void onDisable() override;

  static void Register(TypeRegistry& registry);
};

}  // namespace platform
