#pragma once
// The free-mode game as the benchmarks run it: the world the game builds (game::buildWorld: every
// script and service, navigation, physics, animation, the silent sound mix when headless) on the
// real content, free mode with the first creature, on a data folder of its own. The spawner's
// herds are kept as the content has them or scaled to a number of animals, each herd keeping its
// share. A Hunter steers the creature among the animals, as a player hunting would.
//
//   bench::FreeModeWorld game({.animals = 250});
//   game.settle(3.0, 0.02);
//   bench::Hunter hunter(game);
//   for (...) { hunter.step(0.02); game.world->runFrame(0.02); }

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/Engine.h"

namespace platform {
class World;
class ScriptedInput;
}  // namespace platform
class AnimalSpawner;
class BlendTreeController;
class EnemyAI;

namespace bench {

// A folder of its own under the system's temporary folder, removed with it unless kept.
struct ScratchDir {
  explicit ScratchDir(const char* tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path path;
};

struct FreeModeOptions {
  std::optional<int> animals;                                // nullopt: the content's own herds
  platform::Drawing drawing = platform::Drawing::None;       // Offscreen draws at 1280×720
  std::filesystem::path dataDir;                             // empty: a scratch folder
  std::filesystem::path contentDir;                          // empty: the game's content
};

class FreeModeWorld {
 public:
  // Builds the world and loads the game scene in free mode; std::runtime_error when it cannot.
  explicit FreeModeWorld(const FreeModeOptions& options = {});
  ~FreeModeWorld();

  // Runs `seconds` of play in frames of `step` seconds (the controls appear after 2 s); the
  // creature is there afterwards (std::runtime_error if not).
  void settle(double seconds, double step);
  [[nodiscard]] int animals() const;  // animals living in the world now

  std::unique_ptr<ScratchDir> scratch;
  std::unique_ptr<platform::World> world;
  AnimalSpawner* spawner = nullptr;
  BlendTreeController* creature = nullptr;  // after settle()
};

// The hunter: runs at the nearest living animal and claws it when close; every 10 s it goes to
// the next herd (as a flight there would), so it is always among animals. Its creature cannot
// die, so the run stays a hunt.
class Hunter {
 public:
  explicit Hunter(FreeModeWorld& game);
  // Steers for the coming frame of `dt` seconds.
  void step(double dt);
  // Puts the creature beside herd `index` (wrapping) and faces it toward the herd's centre.
  void goToHerd(size_t index);

 private:
  FreeModeWorld& game_;
  platform::ScriptedInput* input_ = nullptr;
  std::vector<platform::Ref<EnemyAI>> animals_;
  double t_ = 0;
  double lastClaw_ = -10;
  double nextLook_ = 0;
  double nextHerd_ = 10;
  size_t herd_ = 0;
};

}  // namespace bench
