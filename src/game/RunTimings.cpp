/*
 * Prints start-up milestones by comparing the active scene and the current load with those seen a
 * frame earlier. starting sets the first values, then frameStarting and frameRan must bracket each
 * frame. The kept scene and load pointers are only compared, never followed.
 */
#include "game/RunTimings.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace game {

void RunTimings::print(const char* what, int scene, Clock::time_point at) const {
  const double ms = std::chrono::duration<double, std::milli>(at - begun_).count();
  const double monotonic = std::chrono::duration<double>(at.time_since_epoch()).count();
  if (scene >= 0) {
    std::fprintf(out_, "timing: scene %d %s %.1f ms (monotonic %.6f)\n", scene, what, ms, monotonic);
  } else {
    std::fprintf(out_, "timing: %s %.1f ms (monotonic %.6f)\n", what, ms, monotonic);
  }
  std::fflush(out_);
}

void RunTimings::loadBegan(int scene) { print("load began", scene, Clock::now()); }

void RunTimings::starting(platform::World& world) {
  seen_ = pending_ = &world.activeScene();
  // Remembers a load already under way, so frameRan does not report it again.
  load_ = world.scenes().currentLoad().get();
}

void RunTimings::frameStarting() { frameStart_ = Clock::now(); }

void RunTimings::frameRan(platform::World& world) {
  const Clock::time_point now = Clock::now();
  if (!firstFrameDone_) {
    firstFrameDone_ = true;
    print("first frame", -1, now);
  }
  platform::Scene& active = world.activeScene();
  // Tested before the switch check below: a scene that became active at the end of frame 5 is
  // marked there and reported live after frame 6.
  if (pending_ == &active) {
    print("live", active.buildIndex(), now);
    pending_ = nullptr;
  }
  if (seen_ != &active) pending_ = seen_ = &active;  // switched at the end of this frame
  const platform::SceneLoad* load = world.scenes().currentLoad().get();
  if (load != nullptr && load != load_) print("load began", load->buildIndex(), frameStart_);
  load_ = load;
}

}  // namespace game
