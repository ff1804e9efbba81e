// emberwing: the game's entry point. Reads the command line, sets up the world, loads the first
// scene and runs the frame loop until the game quits or a run limit is reached.
//
//   emberwing                          play in a window
//   emberwing --headless --game-seconds 3 --fast
//   emberwing --scene 2 --screenshot shot.png --game-seconds 2
//   emberwing --scene 2 --frames 600 --seed 7 --data-dir /tmp/save

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "game/GameScripts.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "menu/SaveNotice.h"
#include "ui/GameUIManager.h"
#include "platform/ui/Widgets.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DComponents.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Display.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Renderer.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/LocalClock.h"
#include "platform/services/ScriptThreadQueue.h"
#include "platform/services/StoreLinks.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiService.h"

namespace fs = std::filesystem;

namespace {

constexpr double kAutoplayCloseStartPanel = 2.5;  // seconds of play before --autoplay closes the start panel
constexpr double kAutoplayTakeOff = 3;
constexpr double kAutoplayStopBeforeTakeOff = 0.3;  // seconds --autoplay stands still before it
constexpr double kAutoplayClimbStraight = 1;  // seconds --autoplay climbs before flying on  // seconds of play before --autoplay presses the fly button

// --autoplay: the stick held forward, the start panel closed and the fly button pressed once,
// like a player would.
void steerAutoplay(platform::World& world, platform::InputService& input) {
  static bool tookOff = false;
  static double tookOffAt = 0;  // seconds of play at the take-off
  static int okKey = 0;  // frames of the Return key that closes the start panel: 1 down, 2 up
  // Forward, except around the take-off: it stops, then climbs straight up for a second.
  const double now = world.time().unscaledTime;
  const bool climbing = now >= kAutoplayTakeOff - kAutoplayStopBeforeTakeOff &&
                        (!tookOff || now < tookOffAt + kAutoplayClimbStraight);
  input.setScriptedAxis("Vertical", climbing ? 0.0f : 1.0f);
  if (okKey < 2 && now >= kAutoplayCloseStartPanel) {
    if (okKey++ == 0) input.scripted().keyDown(SDLK_RETURN);
    else input.scripted().keyUp(SDLK_RETURN);
  }
  if (tookOff || now < kAutoplayTakeOff) return;
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui != nullptr && ui->FlyButton && ui->FlyButton->isActiveAndEnabled()) tookOff = ui->FlyButton->press();
  tookOffAt = now;
}

constexpr int kGameSceneNumber = 2;            // the scene a game start goes to
constexpr double kFrameSeconds = 1.0 / 60.0;  // the frame length aimed at, and --fast's step
constexpr int kNoDisplayExit = 3;             // exit code when no window can be opened

// The player's data folder: $XDG_DATA_HOME/emberwing, else ~/.local/share/emberwing.
fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "emberwing";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / "emberwing";
  }
  return fs::current_path() / "emberwing-data";
}

// Sound recipes the build rendered: audio/ beside the executable.
fs::path renderedAudioDir(const char* argv0) {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  return (ec ? fs::path(argv0).parent_path() : exe.parent_path()) / "audio";
}

// content/ beside the executable (a packaged game), else the source tree's (a build tree).
fs::path defaultContentDir(const char* argv0) {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  const fs::path beside = (ec ? fs::path(argv0).parent_path() : exe.parent_path()) / "content";
  if (fs::exists(beside / "scenes" / "build.json")) return beside;
  return fs::path(EMBERWING_CONTENT_DIR);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Emberwing: fly, hunt and breathe fire."};
  bool headless = false;
  bool fast = false;
  std::optional<long> frames;
  std::optional<double> gameSeconds;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string contentDir;
  int scene = 0;
  std::string sceneFile;
  std::string screenshot;
  bool fullscreen = false;
  cli.add_flag("--headless", headless, "Run without a window or sound device");
  cli.add_option("--screenshot", screenshot, "Draw offscreen and write the last frame to this PNG file");
  cli.add_flag("--fullscreen", fullscreen, "Start fullscreen (F11 or Alt+Enter toggles)");
  cli.add_option("--frames", frames, "Quit after this many frames")->check(CLI::PositiveNumber);
  cli.add_option("--game-seconds", gameSeconds, "Quit after this many seconds of play")->check(CLI::PositiveNumber);
  cli.add_flag("--fast", fast, "Run frames as fast as the machine goes instead of in real time");
  cli.add_option("--data-dir", dataDir, "Folder for the save file and logs");
  cli.add_option("--content", contentDir, "The game's content folder");
  cli.add_option("--seed", seed, "Seed of the game's random numbers");
  cli.add_option("--scene", scene, "Scene to start in: 0 splash, 1 menu, 2 game")->check(CLI::NonNegativeNumber);
  std::string mode;
  std::optional<int> level;
  std::optional<int> creature;
  cli.add_option("--mode", mode, "Start a game in this mode (career or free), as the menu would")
      ->check(CLI::IsMember({"career", "free"}));
  cli.add_option("--level", level, "The career level to play, counted from 1")->check(CLI::PositiveNumber);
  cli.add_option("--creature", creature, "The creature to play, counted from 0")->check(CLI::NonNegativeNumber);
  bool autoplay = false;
  cli.add_flag("--autoplay", autoplay, "Play a short flight by itself: walk forward, then take off (demos, screenshots)");
  cli.add_option("--scene-file", sceneFile, "Start in this scene file instead (a gallery or test scene)")
      ->excludes("--scene");
  CLI11_PARSE(cli, argc, argv);
  if (!screenshot.empty()) {
    if (headless) {
      platform::log::error("--screenshot draws a picture; it cannot be combined with --headless");
      return 1;
    }
    // A screenshot run steps a fixed 1/60 s, so the picture is the same every time.
    fast = true;
    if (!frames && !gameSeconds) frames = 1;
  }

  platform::WorldConfig config;
  config.contentDir = contentDir.empty() ? defaultContentDir(argv[0]) : fs::path(contentDir);
  config.dataDir = dataDir.empty() ? defaultDataDir() : fs::path(dataDir);
  config.seed = seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  config.headless = headless;

  platform::World world(config);
  // Every component type content may name is registered before the first scene loads.
  platform::registerUiComponents(world.registry());
  platform::registerAudioComponents(world.registry());
  platform::registerTerrainComponents(world.registry());
  game::registerGameScripts(world.registry());
  platform::registerRenderComponents(world.registry());
  platform::registerPhysicsComponents(world.registry());
  platform::registerNavigationComponents(world.registry());
  platform::registerAnimationComponents(world.registry());
  platform::registerPhysics2DComponents(world.registry());
  try {
    world.setSettings(std::make_unique<platform::Settings>(
        platform::Settings::load(config.contentDir / "settings.json")));
    // Read now, so that a value out of range is refused at the start rather than mid-game.
    (void)platform::NavMeshSettings::fromSettings(world.settings());
  } catch (const platform::SceneError& e) {
    platform::log::error("{}", e.what());
    return 2;
  }

  // The hand-over first: work from other threads runs at the very start of each frame.
  auto& handOver = world.addService<platform::ScriptThreadQueue>();
  // The saved progress, open before any script runs. It never fails the start: a damaged save
  // file or an unusable data folder is logged and the game goes on (see KeyValueStore.h).
  world.addService<platform::KeyValueStore>(config.dataDir);
  world.addService<platform::LocalClock>();
  world.addService<platform::StoreLinks>(world.settings());
  world.addService<platform::analytics::LocalAnalytics>(config.dataDir, world.settings());
  // The advert network's own random source follows the game's seed, so a seeded run repeats.
  world.addService<platform::ads::LocalAdNetwork>(handOver.inbox(), platform::ads::AdBehaviour::fromSettings(world.settings()),
                                                  config.seed);
  // Navigation comes before physics, so the kinematic bodies it moves in a physics step are
  // where it put them when that same step is simulated.
  world.addService<platform::NavigationService>();
  world.addService<platform::PhysicsWorld>();
  world.addService<platform::Physics2D>();
  // The window first (its events open every frame), cameras, then drawing.
  platform::Display* display = nullptr;
  if (!headless) {
    platform::DisplayOptions options;
    options.offscreen = !screenshot.empty();
    options.keepLastFrame = !screenshot.empty();
    options.fullscreen = fullscreen;
    options.vsync = !fast;
    try {
      display = &world.addService<platform::Display>(options);
    } catch (const platform::DisplayError& e) {
      platform::log::error("{}", e.what());
      return kNoDisplayExit;
    }
  }
  // Input next: the UI routes the pointers the input service gathered this frame.
  auto& input = world.addService<platform::InputService>();
  auto& ui = world.addService<platform::UiService>();
  if (display != nullptr) {
    input.openControllers();
    ui.setWindowSize(glm::vec2(display->drawableSize()));
    platform::UiRenderer::Options options;
    options.window = display->window();
    options.glContext = display->glContext();
    options.gles = display->isGles();
    options.contentDir = config.contentDir;
    options.font = world.settings().getString("ui.font", "");
    try {
      ui.attachRenderer(std::make_unique<platform::UiRenderer>(options));
    } catch (const platform::FontMissingError& e) {
      platform::log::error("{}", e.what());
      return 1;
    }
    platform::UiRenderer* uiRenderer = ui.renderer();
    display->addEventListener([&input, uiRenderer](const SDL_Event& e) {
      input.handleEvent(e);
      uiRenderer->handleEvent(e);
    });
    display->addOverlay([&world, &ui, &input, display] {
      const glm::vec2 pixels(display->drawableSize());
      int w = 0, h = 0;
      SDL_GetWindowSize(display->window(), &w, &h);
      if (w > 0 && h > 0) input.setMouseScale(pixels / glm::vec2(w, h));
      ui.setWindowSize(pixels);
      ui.drawOverlay(world);
    });
  }
  world.addService<platform::CameraBrain>();
  if (display != nullptr) {
    try {
      world.addService<platform::Renderer>(*display);
    } catch (const std::runtime_error& e) {
      platform::log::error("the renderer could not start: {}", e.what());
      return kNoDisplayExit;
    }
  }
  // Sound: the device when playing (headless, a screenshot run or no device: a silent mix). A packaged game's
  // renderings of its recipes lie beside it; a build tree's are found anyway.
  if (contentDir.empty()) platform::ClipLibrary::setRenderedDir(config.contentDir / "audio" / "recipes", renderedAudioDir(argv[0]));
  world.addService<platform::AudioService>(!headless && screenshot.empty(), config.contentDir / "audio" / "mixer.json");

  // A start straight into the game: what the menu would have chosen, then the game scene.
  if (!mode.empty() || level || creature) {
    auto& saved = *world.service<platform::KeyValueStore>();
    if (!mode.empty()) saved.setInt("ModeToPlay", mode == "free" ? 1 : 0);
    // A career start without a level plays level 1, the tutorial.
    if (level) MainMenu::levelNumber = *level;
    else if (mode == "career") MainMenu::levelNumber = 1;
    if (creature) {
      PlayerSelManager::selectedPlayer = *creature;
      saved.setInt("SelectedPlayer", *creature);
    }
    if (sceneFile.empty()) scene = kGameSceneNumber;
  }
  // The save store's notice (progress that cannot be saved, a save kept aside), over every scene.
  SaveNotice::install(world);
  if (fast) world.scenes().setWaitForLoadingThread(true);
  const bool loaded = sceneFile.empty() ? world.scenes().loadScene(scene) : world.scenes().loadSceneFile(sceneFile);
  if (!loaded) return world.exitCode() != 0 ? world.exitCode() : 2;

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long frame = 0;
  // With vsync the buffer swap paces the frames; sleeping as well would halve the rate.
  const bool swapPaces = display != nullptr && display->vsync();
  while (!world.quitRequested()) {
    double dt = kFrameSeconds;
    if (!fast) {
      // Real time: hold the frame rate, and feed the frame's true length to the loop.
      const auto target = last + std::chrono::duration<double>(kFrameSeconds);
      if (!swapPaces) std::this_thread::sleep_until(target);
      const auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    if (autoplay) steerAutoplay(world, input);
    world.runFrame(dt);
    ++frame;
    if (frames && frame >= *frames) break;
    if (gameSeconds && world.time().unscaledTime + 1e-9 >= *gameSeconds) break;
  }
  if (!screenshot.empty() && display != nullptr && !display->saveLastFrame(screenshot)) return 1;
  return world.exitCode();
}
