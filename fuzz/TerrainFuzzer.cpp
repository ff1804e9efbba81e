// Terrain files (content/terrain/*.json), read by the game's loader and raised into a heightmap.

#include "FuzzSupport.h"
#include "platform/core/SceneDesc.h"
#include "platform/terrain/Heightmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  const auto content = fuzz::scratchContent("terrain/fuzz.json", fuzz::text(data, size));
  try {
    const auto map = platform::Heightmap::load(content, "fuzz");
    (void)map->height(0, 0);
    (void)map->normal(1, 1);
  } catch (const platform::SceneError&) {
  }
  return 0;
}
