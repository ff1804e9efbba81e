// Rig descriptions (content/creatures/*.rig.json), read by the game's loader (with the
// content's own rigs beside them, for "base") and built into a skeleton and meshes.

#include <filesystem>

#include "FuzzSupport.h"
#include "platform/animation/RigBlueprint.h"
#include "platform/core/SceneDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  static const bool bases = [] {
    const auto dir = fuzz::scratchFile("content") / "creatures";
    std::filesystem::create_directories(dir);
    for (const auto& rig : std::filesystem::directory_iterator(fuzz::contentDir() / "creatures")) {
      std::filesystem::copy_file(rig.path(), dir / rig.path().filename(), std::filesystem::copy_options::overwrite_existing);
    }
    return true;
  }();
  (void)bases;
  const auto content = fuzz::scratchContent("creatures/fuzz.rig.json", fuzz::text(data, size));
  try {
    (void)platform::RigBlueprint::load(content, "fuzz");
  } catch (const platform::SceneError&) {
  }
  return 0;
}
