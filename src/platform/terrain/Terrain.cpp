/*
 * Connects heightmaps to scenes: registers the Terrain component, loads its heightmap from the
 * name in the scene data, and finds the terrain in use.
 */
#include "platform/terrain/Terrain.h"

#include "platform/core/SceneDesc.h"
#include "platform/core/World.h"

namespace platform {

Terrain* Terrain::find(const World& world) {
  for (Terrain* t : world.enabled<Terrain>()) {
    if (t->heightmap) return t;
  }
  return nullptr;
}

void FieldCodec<std::shared_ptr<const Heightmap>>::read(const Json& j, std::shared_ptr<const Heightmap>& out,
                                                        LoadContext& ctx) {
  if (!j.is_string()) throw FieldError("expected a terrain name, got " + jsonKind(j));
  try {
    out = Heightmap::load(ctx.contentPath(""), j.get<std::string>());
  } catch (const SceneError& e) {
    // Rethrown as FieldError, so a terrain that fails to load is reported the same way as a
    // wrongly typed value.
    throw FieldError(e.what());
  }
}

void registerTerrainComponents(TypeRegistry& registry) {
  registry.add<Terrain>("Terrain").field("heightmap", &Terrain::heightmap);
}

}  // namespace platform
