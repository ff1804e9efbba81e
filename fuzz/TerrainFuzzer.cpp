// Terrain files (content/terrain/*.json): read and raised into a heightmap.

#include "FuzzSupport.h"
#include "platform/core/SceneDesc.h"
#include "platform/terrain/Heightmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    const platform::Json json = platform::parseJsonText(fuzz::text(data, size), "fuzz.json");
    const platform::TerrainRecipe recipe = platform::TerrainRecipe::fromJson(json, "fuzz.json");
    const auto map = platform::Heightmap::fromRecipe(recipe);
    (void)map->height(0, 0);
    (void)map->normal(1, 1);
  } catch (const platform::SceneError&) {
  }
  return 0;
}
