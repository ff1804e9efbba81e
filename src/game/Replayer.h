#pragma once
// --replay FILE: plays a game::RunRecord again. The world is built with the record's seed on a
// fresh data folder; the record's saved values are put back, its start applied and its scene
// loaded; then each frame gets the recorded input (events, scripted axes, button presses) and
// the recorded length, while the window's and devices' own input is ignored. A run repeats
// exactly (docs/architecture.md, "Repeatable runs"), so it ends in the recorded state hash.
//
//   game::Replayer replay(game::RunRecord::read(file), contentDir);   // refuses other content
//   replay.start(*world);
//   while (!replay.done()) world->runFrame(replay.next(*world));

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "game/RunRecord.h"

namespace platform {
class World;
}

namespace game {

class Replayer {
 public:
  // RecordError with one line when the record was made on other content than contentDir's.
  Replayer(RunRecord record, const std::filesystem::path& contentDir);

  [[nodiscard]] const RunRecord& record() const { return record_; }
  // Puts the saved values back, applies the start and loads the scene; false when it fails.
  bool start(platform::World& world);
  [[nodiscard]] bool done() const { return next_ >= record_.frames.size(); }
  // Hands the next frame's input to the world; returns the frame's length, seconds.
  double next(platform::World& world);

 private:
  RunRecord record_;
  std::size_t next_ = 0;
  double dt_ = 1.0 / 60;
};

// Plays the record through in a world built from `options` (its data folder a fresh one) with
// the record's seed; returns the state hash at the end.
std::uint64_t replayRun(const RunRecord& record, WorldOptions options);

}  // namespace game
