#pragma once
// The game as a player meets it, headless: the world the game itself builds (game::buildWorld:
// every service, the silent sound mix, analytics, adverts, navigation), on the real content,
// started in the game scene with the mode, level and creature a menu would have chosen.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/GameWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "support/TempDir.h"

namespace test {

constexpr double kFrame = 1.0 / 60;  // seconds of one frame

// The component of type T on `o`, for tests that go on to use it; std::logic_error, which fails
// the test with the object's name, when it has none.
template <class T>
T& component(const platform::GameObject& o) {
  T* c = o.getComponent<T>();
  if (c == nullptr) throw std::logic_error(o.name() + " lacks the component the test uses");
  return *c;
}

struct GameSceneWorld {
  // mode: 0 career, 1 free mode. scene: the scene to start in (the game scene unless asked).
  GameSceneWorld(int mode, int level, int creature, int scene = game::kGameScene)
      : GameSceneWorld(game::StartChoice{.mode = mode, .level = level, .creature = creature}, scene) {}
  // A start as the command line makes it: what the choice leaves out takes the fresh menu's.
  // contentDir: the game's content unless a test brings a changed copy. cacheDir: the caches
  // every test shares; empty keeps them in this world's own fresh data folder.
  explicit GameSceneWorld(const game::StartChoice& choice, int scene = game::kGameScene,
                          const std::filesystem::path& contentDir = EMBERWING_CONTENT_DIR,
                          const std::filesystem::path& cacheDir = EMBERWING_TEST_CACHE_DIR) {
    game::WorldOptions options;
    options.contentDir = contentDir;
    options.dataDir = data.path();
    options.cacheDir = cacheDir;  // by default a mesh baked once, read by every later test
    world = game::buildWorld(options);
    game::applyStart(*world, choice);
    input = world->service<platform::InputService>();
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
