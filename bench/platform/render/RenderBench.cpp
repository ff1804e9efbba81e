// The drawn game frame in the busiest view of free mode, beside a plain OpenGL loop.
//
//   game   the world the game builds (game::buildWorld), drawn offscreen at 1280×720: free mode,
//          the creature in the home meadow facing the herd, the forest around, the HUD over it,
//          breathing fire (frames are kept only while the flames burn)
//   replay bench::ReplayGlLoop (ReplayGlLoop.h): one busy game frame's GL draws, captured as
//          they were made (FrameCapture.h), drawn again with bare GL calls: the same shaders,
//          buffers, textures, state and calls, presented the same way; checked to draw the same
//          picture before anything is timed. Nothing of the engine runs in these frames.
//   plain  bench::PlainGlLoop (PlainGlLoop.h): the renderer's lit shader drawing as many
//          triangles as the game frame drew, through the same camera: the terrain's own
//          triangles nearest to the point the camera films, in one static buffer and one draw
//          call, presented the same way (an older, rougher yardstick, kept for comparison).
// The three run interleaved (game, replay, plain, game ...) in one GL context, so the machine's
// load falls on all alike. Each frame ends with glFinish and is timed from its start.
// Prints medians and minimums, triangles and draw calls, and game / replay and game / plain.
// Goals: the game frame at most 33 ms, and at most 1.3 times the replayed frame.
//
//   ./build/bench/platform/render/render_bench [frames] [--screenshot FILE] [--frames-to DIR]
//          frames: of each, 240 by default; FILE: a PNG of a busy game frame after the runs;
//          DIR: the captured game frame and the replayed one as PNGs
//
// LP_NUM_THREADS (llvmpipe's rendering threads) is 2 and SDL_VIDEODRIVER offscreen unless set.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "PlainGlLoop.h"
#include "ReplayGlLoop.h"
#include "game/GameWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/terrain/Terrain.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr double kSettle = 2.5;         // seconds: the free-mode panel is up, the herd gathers
constexpr int kFirePeriod = 120;        // frames between presses of the fire key (its flames last about 2 s)
constexpr double kGoalMs = 33.0;
constexpr double kGoalRatio = 1.3;

struct ScratchDir {
  fs::path path = fs::temp_directory_path() / ("emberwing-render-bench-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// CPU time used so far, milliseconds: by the whole process (this thread and llvmpipe's), or by
// this thread alone (the engine's frame, and the driver's vertex work, which runs on it).
double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A frame's wall time and CPU time; on a loaded machine the CPU times move far less.
struct FrameTimes {
  std::vector<double> wall, cpu, thread;
  template <typename F>
  void time(F&& draw) {
    const auto start = Clock::now();
    const double cpu0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double thread0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    draw();
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0);
    thread.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0);
  }
  void dropLast() {
    wall.pop_back();
    cpu.pop_back();
    thread.pop_back();
  }
  void clear() { *this = {}; }
};

double fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context exists: llvmpipe reads these when it starts.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  int frames = 240;
  std::string screenshot;
  fs::path framesTo;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (a == "--frames-to" && i + 1 < argc) {
      framesTo = argv[++i];
    } else if (std::atoi(a.c_str()) > 0) {
      frames = std::max(10, std::atoi(a.c_str()));
    } else {
      std::fprintf(stderr, "usage: %s [frames] [--screenshot FILE] [--frames-to DIR]\n", argv[0]);
      return 64;
    }
  }

  ScratchDir data;
  game::WorldOptions options;
  options.contentDir = EMBERWING_CONTENT_DIR;
  options.dataDir = data.path;
  options.engine.drawing = platform::Drawing::Offscreen;
  options.engine.vsync = false;
  auto world = game::buildWorld(options);
  game::applyStart(*world, {.mode = 1, .level = std::nullopt, .creature = 0});
  if (!world->scenes().loadScene(game::kGameScene)) {
    std::fprintf(stderr, "the game scene did not load\n");
    return 1;
  }
  auto* display = world->service<platform::Display>();
  auto* renderer = world->service<platform::Renderer>();
  platform::ScriptedInput& keys = world->service<platform::InputService>()->scripted();
  for (int i = 0; i < static_cast<int>(kSettle / kFrame); ++i) world->runFrame(kFrame);
  // Away with the free-mode panel: the HUD stays.
  keys.keyDown(platform::Key::Return);
  world->runFrame(kFrame);
  keys.keyUp(platform::Key::Return);
  for (int i = 0; i < 30; ++i) world->runFrame(kFrame);

  const auto flamesBurn = [&] {
    for (const platform::ParticleSystem* ps : world->enabled<platform::ParticleSystem>()) {
      if (ps->light > 0 && !ps->particles().empty()) return true;
    }
    return false;
  };
  int frame = 0;
  FrameTimes gameMs;
  std::size_t triangles = 0;
  std::size_t drawCalls = 0;
  const auto gameFrame = [&](bool keep) {
    if (frame % kFirePeriod == 0) keys.keyDown(platform::Key::F);
    if (frame % kFirePeriod == 1) keys.keyUp(platform::Key::F);
    ++frame;
    gameMs.time([&] {
      world->runFrame(kFrame);
      bench::finishDrawing();
    });
    if (!keep || !flamesBurn()) {
      gameMs.dropLast();
      return false;
    }
    triangles += renderer->lastFrame().triangles;
    drawCalls += renderer->lastFrame().drawCalls;
    return true;
  };
  // Warm up, and learn how many triangles the busy frame draws.
  for (int i = 0; i < 2 * kFirePeriod; ++i) gameFrame(true);
  if (gameMs.wall.empty()) {
    std::fprintf(stderr, "the fire breath never burned\n");
    return 1;
  }
  const std::size_t busyTriangles = triangles / gameMs.wall.size();
  gameMs.clear();
  triangles = 0;
  drawCalls = 0;

  const platform::Camera* camera = platform::Camera::main(*world);
  const platform::Terrain* terrain = platform::Terrain::find(*world);
  if (camera == nullptr || terrain == nullptr) {
    std::fprintf(stderr, "the game scene has no camera or terrain\n");
    return 1;
  }
  const glm::vec3 eye0 = camera->transform().position();
  const glm::vec3 focus = eye0 + camera->transform().forward() * 40.0f;
  bench::PlainGlLoop plain(*display, *terrain->heightmap, focus, busyTriangles);
  // A busy frame, captured and checked as the replay draws it: the flames in full, half a second
  // after they started.
  for (int burning = 0; burning < 30 && frame < 40 * frames; ++burning) {
    gameFrame(false);
    if (!flamesBurn()) burning = -1;
  }
  if (!flamesBurn()) {
    std::fprintf(stderr, "the fire breath does not burn\n");
    return 1;
  }
  bench::CheckedReplay replay;
  try {
    replay = bench::checkedReplay(
        *display, [&] { gameFrame(false); }, framesTo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  FrameTimes replayMs;
  FrameTimes plainMs;
  const auto plainFrame = [&] {
    const glm::ivec2 size = display->drawableSize();
    const glm::mat4 viewProj =
        camera->projection(static_cast<float>(size.x) / static_cast<float>(size.y)) * camera->view();
    plainMs.time([&] { plain.frame(viewProj, camera->transform().position()); });
  };

  while (static_cast<int>(gameMs.wall.size()) < frames && frame < 40 * frames) {
    if (gameFrame(true)) {
      replayMs.time([&] { replay.loop->frame(); });
      plainFrame();
    }
  }
  const double gameMedian = median(gameMs.wall);
  const double replayMedian = median(replayMs.wall);
  const double plainMedian = median(plainMs.wall);
  const std::size_t kept = std::max<std::size_t>(gameMs.wall.size(), 1);
  std::printf("busy view of free mode, 1280x720, LP_NUM_THREADS=%s, %zu frames of each, interleaved\n",
              std::getenv("LP_NUM_THREADS"), gameMs.wall.size());
  std::printf("(cpu: median CPU time a frame of all threads; main: of the thread that runs the frame)\n");
  std::printf("%-8s %10s %10s %8s %8s %12s %8s\n", "", "median ms", "fastest ms", "cpu ms", "main ms", "triangles", "draws");
  std::printf("%-8s %10.1f %10.1f %8.1f %8.1f %12zu %8zu\n", "game", gameMedian, fastest(gameMs.wall), median(gameMs.cpu),
              median(gameMs.thread), triangles / kept, drawCalls / kept);
  std::printf("%-8s %10.1f %10.1f %8.1f %8.1f %12zu %8zu\n", "replay", replayMedian, fastest(replayMs.wall),
              median(replayMs.cpu), median(replayMs.thread), replay.loop->triangles(), replay.loop->drawCalls());
  std::printf("%-8s %10.1f %10.1f %8.1f %8.1f %12zu %8zu\n", "plain", plainMedian, fastest(plainMs.wall), median(plainMs.cpu),
              median(plainMs.thread), plain.triangles(), std::size_t{1});
  const double ratio = replayMedian > 0 ? gameMedian / replayMedian : 0;
  std::printf(
      "(the replayed frame's pixels: %.3f %% unlike the game frame's; triangles and draws there with the UI's)\n",
      replay.difference.share * 100);
  std::printf("game / plain: %.2f\n", plainMedian > 0 ? gameMedian / plainMedian : 0);
  std::printf("game / replay: %.2f (goal <= %.1f); game frame %.1f ms (goal <= %.0f): %s\n", ratio, kGoalRatio,
              gameMedian, kGoalMs, ratio <= kGoalRatio && gameMedian <= kGoalMs ? "met" : "NOT met");
  if (!screenshot.empty()) {
    do {
      display->captureNextFrame();
      gameFrame(false);
    } while (!flamesBurn());
    if (!display->saveLastFrame(screenshot)) return 1;
  }
  return 0;
}
