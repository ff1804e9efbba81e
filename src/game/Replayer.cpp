/*
 * Feeds a RunRecord back into a world. The constructor rejects a content mismatch, start restores
 * the saves and loads the scene, and next must then be called once before each frame until done.
 * The record stores only changes of length and axes, so earlier values carry over. replayRun does
 * all of this in a world of its own and leaves comparing the hash to its caller.
 */
#include "game/Replayer.h"

#include <fmt/format.h>

#include "game/Recorder.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/save/KeyValueStore.h"

namespace game {

Replayer::Replayer(RunRecord record, const std::filesystem::path& contentDir) : record_(std::move(record)) {
  const std::uint64_t ours = contentHash(contentDir);
  if (ours != record_.contentHash) {
    throw RecordError(fmt::format("the record was made on other content (content hash {}, this build's {}); it cannot be replayed here",
                                  hex(record_.contentHash), hex(ours)));
  }
}

bool Replayer::start(platform::World& world) {
  if (auto* saved = world.service<platform::KeyValueStore>()) {
    // The recorded save replaces the folder's as one commit: never half of one and half the other.
    platform::KeyValueStore::Transaction together(*saved);
    // The transaction must be open before deleteAll, so that the wipe and the recorded values land
    // in the same commit.
    saved->deleteAll();
    for (const auto& e : record_.saves) {
      if (e.kind == 'i') saved->setInt(e.key, e.i);
      if (e.kind == 'f') saved->setFloat(e.key, e.f);
      if (e.kind == 's') saved->setString(e.key, e.s);
    }
    together.commit();
  }
  if (auto* input = world.service<platform::InputService>()) {
    input->setReplaying(true);
    input->setWindowSize({static_cast<float>(record_.windowWidth), static_cast<float>(record_.windowHeight)});
  }
  return startRun(world, record_.start, record_.scene);
}

double Replayer::next(platform::World& world) {
  // at() throws std::out_of_range past the last frame, so done() is to be tested first.
  const RunRecord::Frame& frame = record_.frames.at(next_++);
  if (frame.dt) dt_ = *frame.dt;
  if (auto* input = world.service<platform::InputService>()) {
    if (frame.axes) input->setScriptedAxes(*frame.axes);
    for (const std::string& e : frame.events) input->replayEvent(e);
  }
  for (const std::string& path : frame.presses) pressButton(world, path);
  return dt_;
}

std::uint64_t replayRun(const RunRecord& record, WorldOptions options) {
  // The record's seed and clock overwrite the caller's options before buildWorld, since the world
  // is built from them.
  options.seed = record.seed;
  options.waitForLoadingThread = true;
  options.repeatable = true;
  options.clockStart = record.clockStart;
  auto world = buildWorld(options);
  Replayer replay(record, options.contentDir);
  if (!replay.start(*world)) throw RecordError("the record's scene did not load");
  while (!replay.done()) world->runFrame(replay.next(*world));
  return stateHash(*world);
}

}  // namespace game
