// Scene and prefab files: parsed, then built into objects (every field read by its codec,
// prefabs, controllers and rigs loaded from content/), without waking anything.

#include <chrono>
#include <memory>

#include "FuzzSupport.h"
#include "game/GameScripts.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace {

platform::World& world() {
  static platform::World* w = [] {
    platform::WorldConfig config;
    config.contentDir = fuzz::contentDir();
    auto* made = new platform::World(config);  // lives for the whole run
    platform::registerEngineComponents(made->registry());
    game::registerGameScripts(made->registry());
    return made;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  platform::World& w = world();
  try {
    const platform::Json json = platform::parseJsonText(fuzz::text(data, size), "fuzz.scene.json");
    platform::PrefabSource prefabs(fuzz::contentDir());
    const auto desc = platform::parseScene(json, "fuzz.scene.json", w.registry(), prefabs);
    platform::SceneBuilder builder(w, *desc, prefabs, std::make_unique<platform::Scene>("fuzz", -1));
    builder.build(std::chrono::steady_clock::duration::zero());
    (void)builder.take();
  } catch (const platform::SceneError&) {
  }
  return 0;
}
