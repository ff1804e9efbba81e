/*
 * Turns the triangles of the object's drawn mesh into collision geometry once, on creation, by
 * copying them into child colliders.
 */
#include "level/SolidMesh.h"

#include "level/SolidSurface.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"

void SolidMesh::awake() {
  const auto* renderer = gameObject().getComponent<platform::MeshRenderer>();
  // The order of the tests matters: the mesh can be looked at only once a renderer is found, and
  // its contents only once there is a mesh.
  if (renderer == nullptr || !renderer->mesh || renderer->mesh->empty()) {
    platform::log::warn("SolidMesh on \"{}\": no mesh drawn on the object; it stays passable", gameObject().name());
    return;
  }
  const platform::MeshData& mesh = *renderer->mesh;
  addSolidSurface(gameObject(), {mesh.positions, {mesh.indices.begin(), mesh.indices.end()}}, /*obstacle=*/true, landable);
}

void SolidMesh::Register(platform::TypeRegistry& registry) {
  registry.add<SolidMesh>("SolidMesh").field("landable", &SolidMesh::landable);
}
