// content/settings.json: read, then taken by everything that reads numbers from it at start.

#include "FuzzSupport.h"
#include "platform/ads/AdBehaviour.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    platform::Json json = platform::parseJsonText(fuzz::text(data, size), "settings.json");
    // Text such as 5 or [1] is valid JSON but no settings object, so it ends the run quietly
    // before Settings is built from it.
    if (!json.is_object()) return 0;
    // Each input gets its own world, so settings taken from one input cannot reach the next.
    platform::World world(platform::WorldConfig{});
    // The settings take over json here; it must not be read afterwards.
    world.setSettings(std::make_unique<platform::Settings>(std::move(json), "settings.json"));
    const platform::NavMeshSettings nav = platform::NavMeshSettings::fromSettings(world.settings());
    (void)nav.threadsFor(49);
    (void)platform::ads::AdBehaviour::fromSettings(world.settings());
    (void)world.settings().getString("ui.font", "");
  } catch (const platform::SceneError&) {
  }
  return 0;
}
