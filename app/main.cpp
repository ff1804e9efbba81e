// emberwing: the game's entry point. Reads the command line, builds the game's world, loads the
// first scene and runs the frame loop until the game quits or a run limit is reached.
//
//   emberwing                          play in a window
//   emberwing --headless --game-seconds 3 --fast
//   emberwing --scene 2 --screenshot shot.png --game-seconds 2
//   emberwing --mode career --level 2 --creature 1
//   emberwing --autoplay-rounds 40 --no-ads     the bot plays on from the menu, round after round

#if __has_include(<malloc.h>)
#include <malloc.h>  // mallopt
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "game/DemoFlight.h"
#include "game/GameWorld.h"
#include "game/InputScript.h"
#include "game/Recorder.h"
#include "game/Replayer.h"
#include "game/RunTimings.h"
#include "game/bot/BotRounds.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, removed with everything in it.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string name = (fs::temp_directory_path() / "emberwing-replay-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary folder for the replay");
    path = name;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// --press: the named buttons pressed one after another, from the first second of play on, as a
// player would click them (pictures of the menu's panels, demos). A path that names no active
// button is logged and skipped.
constexpr double kFirstPress = 1.0;   // seconds of play before the first press
constexpr double kPressEvery = 0.5;   // seconds between presses
void pressButtons(platform::World& world, const std::vector<std::string>& paths, size_t& next) {
  if (next >= paths.size() || world.time().unscaledTime < kFirstPress + kPressEvery * static_cast<double>(next)) return;
  game::pressButton(world, paths[next++]);
}

constexpr double kFrameSeconds = 1.0 / 60.0;  // the frame length aimed at, and --fast's step
constexpr int kRunFailedExit = 1;             // the run could not finish (a screenshot not written)

// The player's data folder: $XDG_DATA_HOME/emberwing, else ~/.local/share/emberwing.
fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "emberwing";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / "emberwing";
  }
  return fs::current_path() / "emberwing-data";
}

fs::path executableDir(const char* argv0) {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  return ec ? fs::path(argv0).parent_path() : exe.parent_path();
}

// content/ beside the executable (a packaged game), else the source tree's (a build tree).
fs::path defaultContentDir(const char* argv0) {
  const fs::path beside = executableDir(argv0) / "content";
  if (fs::exists(beside / "scenes" / "build.json")) return beside;
  return fs::path(EMBERWING_CONTENT_DIR);
}

// Large blocks (64 KB and up) get their own pages from the system and give them back when freed.
// By default glibc raises that limit to the largest block freed so far, so blocks whose size
// changes from frame to frame (such as the vertex data the drawing hands the GL driver) then come
// from the main heap and leave it fragmented: a drawn run grew by 16 MB over its first ten
// minutes. Setting the limit once keeps it where it is (docs/performance.md, "Memory").
void keepLargeBlocksOffTheHeap() {
#if defined(M_MMAP_THRESHOLD)  // glibc
  constexpr int kLargeBlockBytes = 64 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

// A start straight into the game (--mode, --level, --creature, or --scene 2).
bool startsInGame(const app::CommandLine& line) {
  return line.sceneFile.empty() &&
         (!line.mode.empty() || line.level || line.creature || line.scene.value_or(0) == game::kGameScene);
}

}  // namespace

int main(int argc, char** argv) {
  const auto begun = std::chrono::steady_clock::now();
  keepLargeBlocksOffTheHeap();
  const app::ParsedCommandLine parsed = app::parseCommandLine(argc, argv);
  if (!parsed.line) {
    if (parsed.exitCode == 0) std::fputs(parsed.message.c_str(), stdout);
    else platform::log::error("{}", parsed.message);
    return parsed.exitCode;
  }
  const app::CommandLine& line = *parsed.line;
  std::optional<game::RunRecord> replayed;
  if (!line.replay.empty()) {
    try {
      replayed = game::RunRecord::read(line.replay);
    } catch (const game::RecordError& e) {
      platform::log::error("{}", e.what());
      return app::kUsageExit;
    }
  }
  // A replay starts from the saved values in its record, on a fresh folder of its own: the
  // player's save is never touched.
  std::optional<TempFolder> replayData;
  if (replayed && line.dataDir.empty()) replayData.emplace();
  const fs::path dataDir = replayData ? replayData->path : line.dataDir.empty() ? defaultDataDir() : fs::path(line.dataDir);
  if (line.events) {
    std::fputs(platform::analytics::LocalAnalytics::summary(dataDir).c_str(), stdout);
    return 0;
  }
  game::WorldOptions options;
  options.contentDir = line.contentDir.empty() ? defaultContentDir(argv[0]) : fs::path(line.contentDir);
  options.dataDir = dataDir;
  options.seed = replayed ? replayed->seed
                          : line.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  options.engine.drawing = line.headless             ? platform::Drawing::None
                           : !line.screenshot.empty() ? platform::Drawing::Offscreen
                                                      : platform::Drawing::Window;
  options.engine.fullscreen = line.fullscreen;
  options.engine.vsync = !line.fast;
  options.engine.noAds = line.noAds;
  // A packaged game's renderings of its sound recipes lie beside it; a build tree's are found anyway.
  if (line.contentDir.empty()) options.engine.renderedAudioDir = executableDir(argv[0]) / "audio";
  // Recorded and replayed runs load in the same frames, whatever the machine's speed.
  options.waitForLoadingThread = line.fast || replayed || !line.record.empty();
  options.repeatable = options.waitForLoadingThread;
  if (replayed) options.clockStart = replayed->clockStart;

  std::unique_ptr<platform::World> world;
  try {
    world = game::buildWorld(options);
  } catch (const platform::EngineStartError& e) {
    platform::log::error("{}", e.what());
    return e.exitCode();
  }

  std::optional<game::Replayer> replay;
  if (replayed) {
    try {
      replay.emplace(std::move(*replayed), options.contentDir);
    } catch (const game::RecordError& e) {
      platform::log::error("{}: {}", line.replay, e.what());
      return app::kUsageExit;
    }
  }
  std::optional<game::Recorder> recorder;
  if (!line.record.empty()) recorder.emplace(*world, options.contentDir);

  int scene = line.scene.value_or(game::kSplashScene);
  game::StartChoice choice;
  if (replay) {
    if (!replay->start(*world)) return world->exitCode() != 0 ? world->exitCode() : game::kBadContentExit;
  } else if (startsInGame(line)) {
    if (!line.mode.empty()) choice.mode = line.mode == "free" ? 1 : 0;
    choice.level = line.level;
    choice.creature = line.creature;
    try {
      if (const std::string refused = game::checkStart(choice, game::contentRanges(*world)); !refused.empty()) {
        platform::log::error("{}", refused);
        return app::kUsageExit;
      }
    } catch (const platform::SceneError& e) {
      platform::log::error("{}", e.what());
      return game::kBadContentExit;
    }
    scene = game::kGameScene;
  }
  std::optional<game::RunTimings> timings;
  if (line.timings) timings.emplace(begun, stdout);
  if (!replay) {
    if (timings && line.sceneFile.empty()) timings->loadBegan(scene);
    const bool loaded = line.sceneFile.empty() ? game::startRun(*world, choice, scene) : world->scenes().loadSceneFile(line.sceneFile);
    if (!loaded) return world->exitCode() != 0 ? world->exitCode() : game::kBadContentExit;
    if (recorder) recorder->setStart(choice, scene);
  }

  game::bot::BotRounds bot(line.autoplayRounds.value_or(1), line.autoplayRounds.has_value());
  game::DemoFlight demo;
  std::optional<game::InputScript> script;
  if (!line.inputScript.empty()) {
    try {
      script = game::InputScript::load(line.inputScript);
    } catch (const std::runtime_error& e) {
      platform::log::error("{}", e.what());
      return game::kBadContentExit;
    }
  }
  if (timings) timings->starting(*world);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long frame = 0;
  size_t nextPress = 0;  // the first of --press not yet pressed
  // With vsync the buffer swap paces the frames; sleeping as well would halve the rate.
  const bool swapPaces = platform::displayPacesFrames(*world);
  bool captured = false;  // the screenshot's frame has been drawn
  while (!world->quitRequested() && !(replay && replay->done())) {
    double dt = replay ? replay->next(*world) : kFrameSeconds;
    if (!line.fast && !replay) {
      // Real time: hold the frame rate, and feed the frame's true length to the loop.
      const auto target = last + std::chrono::duration<double>(kFrameSeconds);
      if (!swapPaces) std::this_thread::sleep_until(target);
      const auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    } else if (!line.fast && !swapPaces) {
      // A drawn replay keeps the recorded frames' pace.
      last += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
      std::this_thread::sleep_until(last);
    }
    if (line.autoplay) bot.steer(*world);
    if (line.demo) demo.steer(*world);
    if (script) script->play(*world);
    pressButtons(*world, line.presses, nextPress);
    const bool lastFrame = (line.frames && frame + 1 >= *line.frames) ||
                      (line.gameSeconds && world->time().unscaledTime + dt + 1e-9 >= *line.gameSeconds);
    // The screenshot is read back from the last frame only.
    if (lastFrame && !line.screenshot.empty()) {
      platform::captureNextFrame(*world);
      captured = true;
    }
    if (timings) timings->frameStarting();
    world->runFrame(dt);
    if (timings) timings->frameRan(*world);
    if (recorder) recorder->frameRan(dt);
    ++frame;
    if (lastFrame) break;
  }
  if (recorder) {
    const game::RunRecord done = recorder->finish();
    try {
      done.write(line.record);
    } catch (const game::RecordError& e) {
      platform::log::error("{}", e.what());
      return kRunFailedExit;
    }
    std::printf("state hash: %s\n", game::hex(*done.stateHash).c_str());
  }
  if (replay) {
    const std::uint64_t reached = game::stateHash(*world);
    std::printf("state hash: %s\n", game::hex(reached).c_str());
    const auto& expected = replay->record().stateHash;
    if (expected && *expected != reached) {
      platform::log::error("the replay ended in another state than the recorded run ({})", game::hex(*expected));
      return kRunFailedExit;
    }
  }
  if (!line.screenshot.empty()) {
    // The run ended by itself (the bot's result, a quit button) before its planned last frame:
    // draw the state it ended in once more, with no time passing, for the picture.
    if (!captured) {
      platform::captureNextFrame(*world);
      world->runFrame(0.0);
    }
    if (!platform::saveLastFrame(*world, line.screenshot)) return kRunFailedExit;
  }
  // A bot's run cut short by --frames or --game-seconds still tells of a round it lost.
  if (world->exitCode() == 0 && line.autoplay) return bot.exitCode();
  return world->exitCode();
}
