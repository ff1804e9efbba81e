/*
 * Describes the ground as a heightfield shape for the collider code.
 */
#include "platform/physics/TerrainCollider.h"

#include "platform/core/GameObject.h"
#include "platform/terrain/Terrain.h"

namespace platform {

ColliderShape TerrainCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Heightfield;
  const Terrain* terrain = gameObject().getComponent<Terrain>();
  // A Terrain here without a heightmap also falls back to the scene's; if none is found,
  // s.heightmap stays unset.
  if (terrain == nullptr || !terrain->heightmap) terrain = Terrain::find(world());
  if (terrain != nullptr) s.heightmap = terrain->heightmap;
  return s;
}

}  // namespace platform
