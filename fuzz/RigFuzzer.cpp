// Rig descriptions (content/creatures/*.rig.json): read and built into a skeleton and meshes.

#include "FuzzSupport.h"
#include "platform/animation/RigBlueprint.h"
#include "platform/animation/RigDesc.h"
#include "platform/core/SceneDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    const platform::Json json = platform::parseJsonText(fuzz::text(data, size), "fuzz.rig.json");
    const platform::RigDesc desc = platform::RigDesc::fromJson(json, "fuzz.rig.json");
    (void)platform::RigBlueprint::build(desc);
  } catch (const platform::SceneError&) {
  }
  return 0;
}
