#pragma once
// The one builder of the game's world. The game (app/main.cpp), every scenario test and the
// benchmarks run the world this makes: every engine component and game script registered,
// content/settings.json read, and every engine service added in the frame's order, so a test
// hears the same silent mix, records the same analytics, shows adverts through the same
// presenter and bakes or reads the same navigation mesh as the game.
//
//   auto world = game::buildWorld({.contentDir = dir, .dataDir = data, .seed = 7});
//   game::applyStart(*world, {.mode = 1, .creature = 0});
//   world->scenes().loadScene(game::kGameScene);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"

namespace platform {
class World;
}

namespace game {

constexpr int kSplashScene = 0;  // build numbers of the game's scenes
constexpr int kMenuScene = 1;
constexpr int kGameScene = 2;
constexpr int kBadContentExit = 2;  // exit code: a content or settings file is bad

struct WorldOptions {
  std::filesystem::path contentDir;  // the content folder
  std::filesystem::path dataDir;     // the player's data folder: save file, analytics, caches
  std::uint64_t seed = 5489u;        // the game's random numbers and the advert network's
  platform::EngineOptions engine;    // headless, offscreen or windowed, and how it presents
  // Frames wait for the loading thread, so a run that is not in real time (--fast, tests)
  // loads in the same frames every time.
  bool waitForLoadingThread = true;
  // A run repeatable from its input (--fast, --record, --replay): the advert network times its
  // answers on the frames' clock, and the local clock runs on the frames from clockStart
  // (else from the system's time at the start). docs/architecture.md, "Repeatable runs".
  bool repeatable = false;
  std::optional<std::uint64_t> clockStart;  // LocalClock ticks
  std::filesystem::path cacheDir{};         // the caches somewhere else (tests share one); empty: dataDir
};

// Builds the world. EngineStartError when it cannot start: bad settings (exit 2), no display
// (3), a missing font (1); the message names the file or the reason.
std::unique_ptr<platform::World> buildWorld(const WorldOptions& options);

// What a menu would have chosen, for a start straight into the game scene.
struct StartChoice {
  std::optional<int> mode;      // 0 career, 1 free mode
  std::optional<int> level;     // the career level, counted from 1
  std::optional<int> creature;  // the creature, counted from 0
};

// What the content holds: the game scene's career levels and selectable creatures.
struct ContentRanges {
  int levels = 0;     // levels 1..levels
  int creatures = 0;  // creatures 0..creatures-1
};
// Read from the game scene's game manager. SceneError when the scene cannot be read.
ContentRanges contentRanges(platform::World& world);

// The refusal of a choice outside the content ("--level 99: ..."), or empty when it fits.
std::string checkStart(const StartChoice& choice, const ContentRanges& ranges);

// Applies a start into the game scene as the menu would: saves "ModeToPlay" and
// "SelectedPlayer" and sets the class-wide level and creature. What the choice leaves out is
// what a fresh install's menu starts: career mode, level 1, and the creature the player last
// chose (saved), else the first.
void applyStart(platform::World& world, const StartChoice& choice);

}  // namespace game
