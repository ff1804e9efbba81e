#pragma once
// --timings: one line on standard output for each start-up milestone, in milliseconds since the
// program began, with the system's monotonic clock beside it (seconds) so a parent process can
// measure from the moment it started the game:
//
//   timing: first frame 182.4 ms (monotonic 5123.456789)
//   timing: scene 1 load began 1190.2 ms (monotonic ...)
//   timing: scene 1 live 1402.7 ms (monotonic ...)
//
// "load began" is the start of the frame in which a scene load was asked for (or the moment of a
// load at start-up); "live" is the end of the first frame the new scene ran, so it includes that
// frame's drawing. The whole-game benchmark (bench/game) reads these lines.

#include <chrono>
#include <cstdio>

namespace platform {
class World;
class Scene;
class SceneLoad;
}  // namespace platform

namespace game {

class RunTimings {
 public:
  using Clock = std::chrono::steady_clock;

  // `begun`: when the program began; lines go to `out`.
  RunTimings(Clock::time_point begun, std::FILE* out) : begun_(begun), out_(out) {}

  // A load of `scene` starts now, outside a frame (the start-up load).
  void loadBegan(int scene);
  // Before the first frame: the scene the run starts in goes live with that frame.
  void starting(platform::World& world);
  // Around every frame.
  void frameStarting();
  void frameRan(platform::World& world);

 private:
  void print(const char* what, int scene, Clock::time_point at) const;

  Clock::time_point begun_;
  std::FILE* out_;
  Clock::time_point frameStart_{};
  bool firstFrameDone_ = false;
  const platform::Scene* seen_ = nullptr;     // the active scene at the last look
  const platform::Scene* pending_ = nullptr;  // went live; its first frame not yet ended
  const platform::SceneLoad* load_ = nullptr; // the last load reported
};

}  // namespace game
