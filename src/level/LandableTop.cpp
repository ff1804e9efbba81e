/*
 * Picks the object's first MeshCollider that isn't a trigger and hands it to addLandingSurface;
 * without one it only logs a warning.
 */
#include "level/LandableTop.h"

#include "level/SolidSurface.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MeshCollider.h"

void LandableTop::awake() {
  for (const platform::MeshCollider* solid : gameObject().getComponents<platform::MeshCollider>()) {
    if (!solid->isTrigger) {
      addLandingSurface(gameObject(), *solid);
      // Stopping here gives the object one landing surface even when it has several solid
      // colliders.
      return;
    }
  }
  platform::log::warn("LandableTop on \"{}\": no solid MeshCollider on the object; nothing to land on", gameObject().name());
}

void LandableTop::Register(platform::TypeRegistry& registry) { registry.add<LandableTop>("LandableTop"); }
