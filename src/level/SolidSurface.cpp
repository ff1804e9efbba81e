#include "level/SolidSurface.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"

namespace {
constexpr const char* kSolidGroundTag = "Ground";
constexpr float kGroundAbove = 0.3f;  // metres the "Ground" copy stands above the solid
}  // namespace

void addSolidSurface(platform::GameObject& owner, SolidTriangles shape, bool obstacle, bool landable) {
  if (shape.triangles.empty()) return;
  platform::World& world = owner.world();
  if (landable) {
    platform::GameObject& ground = world.createObject("SolidGround", &owner);
    ground.setTag(kSolidGroundTag);
    ground.transform().localPosition = {0, kGroundAbove, 0};
    auto& volume = ground.addComponent<platform::MeshCollider>();
    volume.isTrigger = true;
    volume.meetsKinematic = false;  // only the creature's flight reacts to the ground
    volume.vertices = shape.vertices;
    volume.triangles = shape.triangles;
    volume.rebuild();
  }
  platform::GameObject& solid = world.createObject("Solid", &owner);
  auto& collider = solid.addComponent<platform::MeshCollider>();
  collider.obstacle = obstacle;
  collider.vertices = std::move(shape.vertices);
  collider.triangles = std::move(shape.triangles);
  collider.rebuild();
}
