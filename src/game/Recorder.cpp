/*
 * Gathers a RunRecord while a game is played. The constructor copies what the run begins from,
 * frameRan appends one Frame per call, and finish hashes the world's end state into the record and
 * returns a copy. The input service keeps its per-frame input only between construction and
 * destruction, so the recorder must live until the last frame is taken.
 */
#include "game/Recorder.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/LocalClock.h"

namespace game {

bool startRun(platform::World& world, const StartChoice& choice, int scene) {
  if (scene == kGameScene) applyStart(world, choice);
  return world.scenes().loadScene(scene);
}

Recorder::Recorder(platform::World& world, const std::filesystem::path& contentDir) : world_(world) {
  record_.seed = world.config().seed;
  record_.contentHash = contentHash(contentDir);
  if (auto* saved = world.service<platform::KeyValueStore>()) record_.saves = saved->entries();
  if (auto* clock = world.service<platform::LocalClock>()) record_.clockStart = clock->nowTicks();
  if (auto* input = world.service<platform::InputService>()) {
    input->keepFrameInput(true);
    record_.windowWidth = static_cast<int>(input->windowSize().x);
    record_.windowHeight = static_cast<int>(input->windowSize().y);
  }
}

Recorder::~Recorder() {
  if (auto* input = world_.service<platform::InputService>()) input->keepFrameInput(false);
}

void Recorder::setStart(const StartChoice& choice, int scene) {
  record_.start = choice;
  record_.scene = scene;
}

void Recorder::frameRan(double dt) {
  RunRecord::Frame frame;
  // Only a changed length is stored: calls with 0.016, 0.016, 0.033 set dt on frames 0 and 2. dt_
  // starts empty, so frame 0 gets one.
  if (dt_ != dt) frame.dt = dt_ = dt;
  if (auto* input = world_.service<platform::InputService>()) {
    const auto& seen = input->frameInput();
    if (axes_ != seen.axes) frame.axes = axes_ = seen.axes;
    frame.events = seen.events;
    frame.presses = seen.presses;
  }
  record_.frames.push_back(std::move(frame));
}

RunRecord Recorder::finish() {
  record_.stateHash = stateHash(world_);
  return record_;
}

}  // namespace game
