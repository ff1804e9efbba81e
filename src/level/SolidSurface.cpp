/*
 * Builds mesh colliders on child objects of the owner: a solid one and, where asked, a raised
 * trigger tagged "Ground". Both entry points share addGroundVolume(), which hands back a trigger
 * without triangles; the caller has to fill in the shape and then call rebuild().
 */
#include "level/SolidSurface.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"

namespace {
constexpr const char* kSolidGroundTag = "Ground";
constexpr float kGroundAbove = 0.3f;  // metres the "Ground" copy stands above the solid

// The "SolidGround" child's trigger, its shape still to be given.
platform::MeshCollider& addGroundVolume(platform::GameObject& owner) {
  platform::GameObject& ground = owner.world().createObject("SolidGround", &owner);
  ground.setTag(kSolidGroundTag);
  // A solid top at y = 2 gets its trigger top at y = 2.3 in the owner's axes.
  ground.transform().localPosition = {0, kGroundAbove, 0};
  auto& volume = ground.addComponent<platform::MeshCollider>();
  volume.isTrigger = true;
  volume.meetsKinematic = false;  // only the creature's flight reacts to the ground
  return volume;
}
}  // namespace

void addSolidSurface(platform::GameObject& owner, SolidTriangles shape, bool landable) {
  if (shape.triangles.empty()) return;
  if (landable) {
    // The trigger must be filled before the solid: it copies the vectors, which the solid then
    // moves out of `shape`.
    platform::MeshCollider& volume = addGroundVolume(owner);
    volume.vertices = shape.vertices;
    volume.triangles = shape.triangles;
    volume.rebuild();
  }
  platform::GameObject& solid = owner.world().createObject("Solid", &owner);
  auto& collider = solid.addComponent<platform::MeshCollider>();
  collider.vertices = std::move(shape.vertices);
  collider.triangles = std::move(shape.triangles);
  collider.rebuild();
}

void addLandingSurface(platform::GameObject& owner, const platform::MeshCollider& solid) {
  platform::MeshCollider& volume = addGroundVolume(owner);
  // All the shape fields are taken over, centre included, so only the child's offset separates the
  // copy from the solid.
  volume.mesh = solid.mesh;
  volume.vertices = solid.vertices;
  volume.triangles = solid.triangles;
  volume.center = solid.center;
  volume.rebuild();
}
