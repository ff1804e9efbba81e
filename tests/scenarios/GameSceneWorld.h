#pragma once
// The game as a player meets it, headless: a world on the real content with the save store,
// input, UI, physics and cameras, every component and script registered, started in the game
// scene with the mode, level and creature a menu would have chosen.

#include <memory>
#include <stdexcept>
#include <string>

#include "game/GameScripts.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/RenderComponents.h"
#include "platform/save/KeyValueStore.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiService.h"
#include "support/TempDir.h"

namespace test {

constexpr double kFrame = 1.0 / 60;  // seconds of one frame

struct GameSceneWorld {
  // mode: 0 career, 1 free mode. scene: the scene to start in (the game scene unless asked).
  GameSceneWorld(int mode, int level, int creature, int scene = 2) {
    platform::WorldConfig config;
    config.contentDir = EMBERWING_CONTENT_DIR;
    config.dataDir = data.path();
    world = std::make_unique<platform::World>(config);
    auto& registry = world->registry();
    platform::registerUiComponents(registry);
    platform::registerAudioComponents(registry);
    platform::registerTerrainComponents(registry);
    platform::registerRenderComponents(registry);
    platform::registerPhysicsComponents(registry);
    platform::registerNavigationComponents(registry);
    platform::registerAnimationComponents(registry);
    game::registerGameScripts(registry);
    world->setSettings(std::make_unique<platform::Settings>(
        platform::Settings::load(config.contentDir / "settings.json")));
    auto& store = world->addService<platform::KeyValueStore>(config.dataDir);
    store.setInt("ModeToPlay", mode);
    MainMenu::levelNumber = level;
    PlayerSelManager::selectedPlayer = creature;
    world->addService<platform::PhysicsWorld>();
    input = &world->addService<platform::InputService>();
    world->addService<platform::UiService>();
    world->addService<platform::CameraBrain>();
    world->scenes().setWaitForLoadingThread(true);
    loaded = world->scenes().loadScene(scene);
  }

  // Runs frames for this many seconds of real time (game time at a time scale of 1).
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world->runFrame(kFrame);
  }
  // Runs frames until done() holds or `limit` seconds pass; returns the seconds it took.
  template <class F>
  double runUntil(F done, double limit) {
    double t = 0;
    while (!done() && t < limit) {
      world->runFrame(kFrame);
      t += kFrame;
    }
    return t;
  }

  // An object by its path from a scene root (the root active, the rest active or not).
  [[nodiscard]] platform::GameObject& object(const std::string& path) const {
    const auto slash = path.find('/');
    platform::GameObject* o = world->find(path.substr(0, slash));
    if (o != nullptr && slash != std::string::npos) o = o->findChild(path.substr(slash + 1));
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }

  TempDir data;
  std::unique_ptr<platform::World> world;
  platform::InputService* input = nullptr;
  bool loaded = false;
};

}  // namespace test
