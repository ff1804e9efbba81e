#pragma once
// The scene's landscape: a component naming the heightmap that physics, rendering and
// navigation all use. One per game scene. The heightmap is in world coordinates (centred on the
// origin); the Terrain object's own transform does not move it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/terrain/Heightmap.h"

namespace platform {

class World;

class Terrain : public Component {
 public:
  Terrain() { listAs<Terrain>(); }
  std::shared_ptr<const Heightmap> heightmap;  // content/terrain/<name>.json

  // The first active terrain with a heightmap (the first enabled), or nullptr.
  static Terrain* find(const World& world);
};

// A heightmap field: its name, "valley" for content/terrain/valley.json.
template <>
struct FieldCodec<std::shared_ptr<const Heightmap>> {
  static void read(const Json& j, std::shared_ptr<const Heightmap>& out, LoadContext& ctx);
};

void registerTerrainComponents(TypeRegistry& registry);

}  // namespace platform
