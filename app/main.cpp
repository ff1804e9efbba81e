// emberwing: the game's entry point. Reads the command line, builds the game's world, loads the
// first scene and runs the frame loop until the game quits or a run limit is reached.
//
//   emberwing                          play in a window
//   emberwing --headless --game-seconds 3 --fast
//   emberwing --scene 2 --screenshot shot.png --game-seconds 2
//   emberwing --mode career --level 2 --creature 1

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/DemoFlight.h"
#include "game/GameWorld.h"
#include "game/InputScript.h"
#include "game/Recorder.h"
#include "game/Replayer.h"
#include "game/bot/Bot.h"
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
constexpr int kUsageExit = 64;                // the command line is wrong (sysexits' EX_USAGE)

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

struct CommandLine {
  bool headless = false;
  bool fast = false;
  bool fullscreen = false;
  bool autoplay = false;
  bool demo = false;
  std::string inputScript;
  bool noAds = false;
  std::optional<long> frames;
  std::optional<double> gameSeconds;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string contentDir;
  std::optional<int> scene;
  std::string sceneFile;
  std::string screenshot;
  std::string mode;
  std::optional<int> level;
  std::optional<int> creature;
  bool events = false;
  std::vector<std::string> presses;  // --press: buttons to press, in order
  std::string record;                // --record: write the run's record here
  std::string replay;                // --replay: play this record again
};

// A start straight into the game (--mode, --level, --creature, or --scene 2).
bool startsInGame(const CommandLine& line) {
  return line.sceneFile.empty() &&
         (!line.mode.empty() || line.level || line.creature || line.scene.value_or(0) == game::kGameScene);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Emberwing: fly, hunt and breathe fire."};
  CommandLine line;
  cli.add_flag("--headless", line.headless, "Run without a window or sound device");
  cli.add_option("--screenshot", line.screenshot, "Draw offscreen and write the last frame to this PNG file");
  cli.add_flag("--fullscreen", line.fullscreen, "Start fullscreen (F11 or Alt+Enter toggles)");
  cli.add_option("--frames", line.frames, "Quit after this many frames")->check(CLI::Range(1L, 1000000000L));
  cli.add_option("--game-seconds", line.gameSeconds, "Quit after this many seconds of play")->check(CLI::Range(0.001, 1e7));
  cli.add_flag("--fast", line.fast, "Run frames as fast as the machine goes instead of in real time");
  cli.add_option("--data-dir", line.dataDir, "Folder for the save file and logs");
  cli.add_option("--content", line.contentDir, "The game's content folder");
  cli.add_option("--seed", line.seed, "Seed of the game's random numbers");
  cli.add_option("--scene", line.scene, "Scene to start in: 0 splash, 1 menu, 2 game")->check(CLI::Range(0, 2));
  cli.add_option("--mode", line.mode, "Start a game in this mode (career or free), as the menu would")
      ->check(CLI::IsMember({"career", "free"}));
  cli.add_option("--level", line.level, "The career level to play, counted from 1");
  cli.add_option("--creature", line.creature, "The creature to play, counted from 0");
  cli.add_flag("--autoplay", line.autoplay,
               "Play the level (or free mode) to its end by itself, print the result line and quit (exit 0: won)");
  cli.add_flag("--demo", line.demo, "Play a short flight by itself: walk forward, then take off (screenshots)")->excludes("--autoplay");
  cli.add_option("--input-script", line.inputScript, "Press buttons and hold axes at given seconds of play, as a JSON file says")
      ->check(CLI::ExistingFile);
  cli.add_flag("--no-ads", line.noAds, "Play without adverts: the advert network serves nothing");
  cli.add_flag("--events", line.events, "Print what the game recorded in this data folder's analytics log, and exit");
  cli.add_option("--press", line.presses,
                 "Press these buttons (object paths, e.g. Canvas/MainMenuPanel/PlayButton) one by one, 0.5 s apart from 1 s of play on");
  auto* sceneFile = cli.add_option("--scene-file", line.sceneFile, "Start in this scene file instead (a gallery or test scene)")
      ->excludes("--scene");
  auto* record = cli.add_option("--record", line.record, "Write what this run needs to be played again to this file")
      ->excludes(sceneFile);
  cli.add_option("--replay", line.replay, "Play a recorded run again (headless or drawn) and print its end state's hash")
      ->check(CLI::ExistingFile)
      ->excludes(record, sceneFile)
      ->excludes("--autoplay", "--demo", "--input-script", "--press", "--mode", "--level", "--creature", "--scene", "--seed");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line naming the flag and what is wrong with it, and one exit code for every mistake.
    platform::log::error("{}", e.what());
    return kUsageExit;
  }
  std::optional<game::RunRecord> replayed;
  if (!line.replay.empty()) {
    try {
      replayed = game::RunRecord::read(line.replay);
    } catch (const game::RecordError& e) {
      platform::log::error("{}", e.what());
      return kUsageExit;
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
  if (!line.screenshot.empty()) {
    if (line.headless) {
      platform::log::error("--screenshot draws a picture; it cannot be combined with --headless");
      return kUsageExit;
    }
    // A screenshot run steps a fixed 1/60 s, so the picture is the same every time.
    line.fast = true;
    if (!line.frames && !line.gameSeconds) line.frames = 1;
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
      return kUsageExit;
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
        return kUsageExit;
      }
    } catch (const platform::SceneError& e) {
      platform::log::error("{}", e.what());
      return game::kBadContentExit;
    }
    scene = game::kGameScene;
  }
  if (!replay) {
    const bool loaded = line.sceneFile.empty() ? game::startRun(*world, choice, scene) : world->scenes().loadSceneFile(line.sceneFile);
    if (!loaded) return world->exitCode() != 0 ? world->exitCode() : game::kBadContentExit;
    if (recorder) recorder->setStart(choice, scene);
  }

  game::bot::Bot bot;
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
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long frame = 0;
  size_t nextPress = 0;  // the first of --press not yet pressed
  // With vsync the buffer swap paces the frames; sleeping as well would halve the rate.
  const bool swapPaces = platform::displayPacesFrames(*world);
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
    if (lastFrame && !line.screenshot.empty()) platform::captureNextFrame(*world);
    world->runFrame(dt);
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
  if (!line.screenshot.empty() && !platform::saveLastFrame(*world, line.screenshot)) return kRunFailedExit;
  return world->exitCode();
}
