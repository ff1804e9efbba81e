#pragma once
// --record FILE: keeps what a run needs to be played again (game::RunRecord): the seed, the
// content's hash, the start, the saved values it began from and every frame's input as the
// input service saw it, with the frame's length.
//
//   auto world = game::buildWorld(options);
//   game::Recorder recorder(*world, options.contentDir);   // before the start is applied
//   game::startRun(*world, choice, game::kGameScene);
//   recorder.setStart(choice, game::kGameScene);
//   for (...) { world->runFrame(dt); recorder.frameRan(dt); }
//   recorder.finish().write("run.txt");                    // prints "state hash: <hex>"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "game/RunRecord.h"

namespace platform {
class World;
}

namespace game {

// Applies a start as the command line does (the menu's choice when the scene is the game
// scene) and loads the scene; false when it does not load.
bool startRun(platform::World& world, const StartChoice& choice, int scene);

class Recorder {
 public:
  // Takes the seed, the content's hash and the saved values now, and keeps the input service's
  // frames from here on.
  Recorder(platform::World& world, const std::filesystem::path& contentDir);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void setStart(const StartChoice& choice, int scene);
  // After each frame, with the length it was run for (seconds).
  void frameRan(double dt);
  // The record, its state hash taken now.
  [[nodiscard]] RunRecord finish();

 private:
  platform::World& world_;
  RunRecord record_;
  std::optional<double> dt_;                                 // the length last written
  std::optional<std::map<std::string, float, std::less<>>> axes_;  // the axes last written
};

}  // namespace game
