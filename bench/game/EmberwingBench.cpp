// The whole game's figures in one table, on the real content through the one world builder:
//
//   start-up   the real `emberwing` binary run as a child process with --timings, drawn
//              (SDL's offscreen driver, 1280×720, real time): start to first frame, to the menu
//              live and, the menu's buttons pressed to the first career level, the game
//              scene's load to live;
//              also straight into free mode (--mode free). Cold runs on an empty data folder,
//              warm runs on the folder the cold run left. Peak resident memory of the drawn
//              runs, and of a headless --fast run of free mode, from the children's rusage.
//   step       in this process, pinned to one core: the headless game step (one 0.02 s frame,
//              one physics step) in free mode with its own herds and with 100, 250 and 500
//              animals thinking and animated, the creature hunting among them.
//   drawing    in this process, offscreen at 1280×720 on LP_NUM_THREADS=2: free mode's busiest
//              view (the forest, the biggest herd in front, fire breath, the HUD), beside a plain
//              OpenGL loop outside the engine drawing one of those frames again from its GL draws
//              as they were captured (FrameCapture.h, ReplayGlLoop.h: the same shaders, buffers,
//              textures, state and calls), checked to draw the same pixels; and, for comparison,
//              the older plain loop drawing as many triangles of the terrain in one call with
//              the renderer's lit shader (PlainGlLoop.h); the three interleaved frame by frame.
//
// Every figure is the fastest of three runs (a frame time is a run's median), with the three
// runs beside it and each goal shown met or not met.
//
//   ./build/bench/emberwing_bench            the whole table (about two minutes)
//   ./build/bench/emberwing_bench --smoke    one tiny run of each part: checks that it runs
//   ./build/bench/emberwing_bench --only start-up    one part (start-up, step or drawing)
//   ./build/bench/emberwing_bench --only drawing --frames-to DIR
//                                            also writes the captured game frame and the
//                                            replayed one as PNGs into DIR

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FreeModeWorld.h"
#include "PlainGlLoop.h"
#include "ReplayGlLoop.h"
#include "animals/AnimalSpawner.h"
#include "creature/BlendTreeController.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/Keys.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/terrain/Terrain.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr double kStep = 0.02;   // seconds: a headless frame, one physics step
constexpr double kFrame = 1.0 / 60;
// The menu's buttons from its first panel to the first career level (free mode is locked on a
// fresh save).
const char* const kPlayButton = "Canvas/MainMenuPanel/PlayButton";
const char* const kSelectButton = "Canvas/PlayerSelectionPanel/SelectButton";
const char* const kCareerButton = "Canvas/ModeSelectionPanel/CareerButton";
const char* const kLevel1Button = "Canvas/LevelSelectionPanel/Grid/Level1";

struct Sizes {
  int runs = kRuns;
  int steps = 400;          // headless steps a run
  int frames = 60;          // drawn frames a run
  std::vector<int> animals = {100, 250, 500};
  bool startUp = true;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ---- child processes -------------------------------------------------------------------------

struct ChildRun {
  std::map<std::string, double> at;  // "first frame", "scene 1 live"... → ms since the spawn
  double peakMb = NAN;               // peak resident set
  int exitCode = -1;
};

// Runs the game with `args`, reading its --timings lines; times are taken from the moment of
// the spawn (the lines carry the monotonic clock, which is this process's steady clock).
// The game's own log (standard error) is dropped.
ChildRun runGame(const fs::path& binary, const std::vector<std::string>& args) {
  std::vector<std::string> all = {binary.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const Clock::time_point spawned = Clock::now();
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (err != 0) {
    close(out[0]);
    throw std::runtime_error("cannot run " + binary.string() + ": " + std::strerror(err));
  }
  ChildRun run;
  std::FILE* lines = fdopen(out[0], "r");
  char buf[512];
  const double spawnedAt = std::chrono::duration<double>(spawned.time_since_epoch()).count();
  while (std::fgets(buf, sizeof buf, lines) != nullptr) {
    // "timing: <what> <ms> ms (monotonic <seconds>)"
    if (std::strncmp(buf, "timing: ", 8) != 0) continue;
    const char* mono = std::strstr(buf, " (monotonic ");
    if (mono == nullptr) continue;
    // Drop the trailing " <ms> ms" to leave the milestone's name.
    std::string what(buf + 8, static_cast<size_t>(mono - (buf + 8)));
    for (int cut = 0; cut < 2 && what.rfind(' ') != std::string::npos; ++cut) what.resize(what.rfind(' '));
    run.at.emplace(what, (std::strtod(mono + 12, nullptr) - spawnedAt) * 1000.0);
  }
  std::fclose(lines);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

double get(const ChildRun& r, const std::string& what) {
  const auto it = r.at.find(what);
  return it == r.at.end() ? NAN : it->second;
}

// ---- the table -------------------------------------------------------------------------------

struct Row {
  std::string what;
  std::vector<double> runs;   // one figure a run
  std::string unit;
  std::string goal;           // "" none; else e.g. "<= 300"
  double limit = NAN;         // the goal: at most this
};

std::deque<Row> table;  // a deque: rows handed out stay where they are as others are added

Row& row(const std::string& what, const std::string& unit, double limit = NAN, const std::string& goal = "") {
  for (Row& r : table) {
    if (r.what == what) return r;
  }
  table.push_back({what, {}, unit, goal, limit});
  return table.back();
}

double fastest(const Row& r) {
  double best = NAN;
  for (double v : r.runs) {
    if (!std::isnan(v) && (std::isnan(best) || v < best)) best = v;
  }
  return best;
}

void printTable() {
  std::printf("\n%-58s %10s %-7s %-26s %s\n", "figure", "fastest", "unit", "runs", "goal");
  for (const Row& r : table) {
    char runs[64] = "";
    size_t n = 0;
    for (double v : r.runs) {
      if (n >= sizeof runs) break;
      n += static_cast<size_t>(std::snprintf(runs + n, sizeof runs - n, n ? " %.2f" : "%.2f", v));
    }
    const double best = fastest(r);
    std::string goal = r.goal;
    if (!std::isnan(r.limit)) goal = r.goal + (best <= r.limit ? "  met" : "  NOT MET");
    std::printf("%-58s %10.2f %-7s %-26s %s\n", r.what.c_str(), best, r.unit.c_str(), runs, goal.c_str());
  }
}

// ---- start-up and memory (child processes) ---------------------------------------------------

void startUp(const fs::path& binary, int run) {
  bench::ScratchDir menuData("bench-start");
  bench::ScratchDir directData("bench-direct");
  // The menu: the splash's second, the menu, then Play, the creature's Select, Career and Level 1
  // as a player would press them. --press tries one path every half second from the first
  // second of play on (a path with no active button there is skipped), so Play is tried until
  // the menu is up: the menu must be live by 3.5 s. No adverts: an interstitial would cover the
  // menu, and its own time is not the game's.
  std::vector<std::string> menuArgs = {"--timings", "--no-ads", "--data-dir", menuData.path.string(), "--seed", "7",
                                       "--game-seconds", "10"};
  for (const auto& [button, tries] : {std::pair{kPlayButton, 6}, {kSelectButton, 2}, {kCareerButton, 2}, {kLevel1Button, 2}}) {
    for (int i = 0; i < tries; ++i) {
      menuArgs.push_back("--press");
      menuArgs.push_back(button);
    }
  }
  std::vector<std::string> directArgs = {"--timings", "--data-dir", directData.path.string(), "--seed", "7", "--mode", "free",
                                         "--creature", "0", "--game-seconds", "5"};
  double drawnPeak = 0;
  for (const char* warmth : {"cold", "warm"}) {
    const ChildRun menu = runGame(binary, menuArgs);
    const ChildRun direct = runGame(binary, directArgs);
    const std::string w = std::string(" (") + warmth + ")";
    row("start to first frame" + w, "ms").runs.push_back(get(menu, "first frame"));
    row("start to menu live" + w, "ms").runs.push_back(get(menu, "scene 1 live"));
    row("menu live after the splash's second" + w, "ms", std::string(warmth) == "warm" ? 300 : NAN,
        std::string(warmth) == "warm" ? "<= 300" : "")
        .runs.push_back(get(menu, "scene 1 live") - get(menu, "scene 1 load began"));
    row("game scene live after the menu's load began" + w, "ms", std::string(warmth) == "warm" ? 400 : NAN,
        std::string(warmth) == "warm" ? "<= 400" : "")
        .runs.push_back(get(menu, "scene 2 live") - get(menu, "scene 2 load began"));
    row("start to game scene live, --mode free" + w, "ms").runs.push_back(get(direct, "scene 2 live"));
    drawnPeak = std::max({drawnPeak, menu.peakMb, direct.peakMb});
    if (menu.exitCode != 0 || direct.exitCode != 0) {
      std::fprintf(stderr, "run %d (%s): the game exited with %d / %d\n", run, warmth, menu.exitCode, direct.exitCode);
    }
  }
  row("peak resident memory, drawn", "MB", 250, "<= 250").runs.push_back(drawnPeak);
  const ChildRun headless = runGame(binary, {"--headless", "--fast", "--data-dir", directData.path.string(), "--seed", "7",
                                             "--mode", "free", "--creature", "0", "--game-seconds", "30"});
  row("peak resident memory, headless (30 s of free mode)", "MB", 150, "<= 150").runs.push_back(headless.peakMb);
}

// ---- the headless step -----------------------------------------------------------------------

// Milliseconds per step, `steps` steps of free mode with `animals` (nullopt: the content's).
double stepRun(bench::FreeModeWorld& game, bench::Hunter& hunter, int steps) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < steps; ++i) {
    hunter.step(kStep);
    game.world->runFrame(kStep);
  }
  return ms(Clock::now() - start) / steps;
}

void stepFigures(const Sizes& sizes, const fs::path& data) {
  // One core: the script thread is the game's, and the figure is its cost alone.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &allowed)) {
      CPU_SET(c, &one);
      break;
    }
  }
  sched_setaffinity(0, sizeof one, &one);
  std::vector<std::optional<int>> counts;
  if (sizes.startUp) counts.emplace_back(std::nullopt);  // the content's own herds (not in a smoke run)
  for (int n : sizes.animals) counts.emplace_back(n);
  for (const std::optional<int>& n : counts) {
    bench::FreeModeWorld game({.animals = n, .drawing = platform::Drawing::None, .dataDir = data, .contentDir = {}});
    game.settle(3.0, kStep);
    bench::Hunter hunter(game);
    stepRun(game, hunter, sizes.steps / 4);  // the hunt under way
    const int living = game.animals();
    const std::string what = "headless step, free mode, " + (n ? std::to_string(*n) + " animals" : "its own " + std::to_string(living) + " animals");
    Row& r = !n ? row(what, "ms") : *n == 100 ? row(what, "ms", 2.0, "<= 2") : *n == 500 ? row(what, "ms", 8.0, "<= 8") : row(what, "ms");
    for (int i = 0; i < sizes.runs; ++i) r.runs.push_back(stepRun(game, hunter, sizes.steps));
    if (n && std::abs(living - *n) > *n / 10) std::fprintf(stderr, "%d animals asked, %d living\n", *n, living);
  }
  sched_setaffinity(0, sizeof allowed, &allowed);
}

// ---- drawing ---------------------------------------------------------------------------------

void drawnFigures(const Sizes& sizes, const fs::path& data, const fs::path& framesTo) {
  bench::FreeModeWorld game({.animals = std::nullopt, .drawing = platform::Drawing::Offscreen, .dataDir = data, .contentDir = {}});
  auto* display = game.world->service<platform::Display>();
  auto* renderer = game.world->service<platform::Renderer>();
  if (display == nullptr || renderer == nullptr) throw std::runtime_error("the drawn world has no display");
  game.settle(2.5, kFrame);  // the HUD is up
  // Away with the free-mode panel, as a player would at once: the HUD stays.
  platform::ScriptedInput& keys = game.world->service<platform::InputService>()->scripted();
  keys.keyDown(platform::Key::Return);
  game.world->runFrame(kFrame);
  keys.keyUp(platform::Key::Return);
  // The busiest view: beside the biggest herd, the follow camera behind the creature, which
  // faces the herd and breathes fire every two seconds.
  bench::Hunter hunter(game);
  size_t biggest = 0;
  for (size_t i = 0; i < game.spawner->herds.size(); ++i) {
    if (game.spawner->herds[i].count > game.spawner->herds[biggest].count) biggest = i;
  }
  hunter.goToHerd(biggest);
  game.settle(1.0, kFrame);
  double t = 0;
  double nextFire = 0;
  std::size_t triangles = 0;
  auto gameFrame = [&] {
    t += kFrame;
    if (t >= nextFire) {
      game.creature->FireAttack();
      nextFire = t + 2.0;
    }
    bench::makeCurrent(*display);
    const Clock::time_point start = Clock::now();
    game.world->runFrame(kFrame);
    bench::finishDrawing();
    triangles = std::max(triangles, renderer->lastFrame().triangles);
    return ms(Clock::now() - start);
  };
  for (int i = 0; i < 20; ++i) gameFrame();  // shaders warm
  // One busy frame's draws captured as GL saw them, with its pixels, for the plain loop to draw
  // again, the flames in full (they burn from half a second after the breath for about two).
  // The two pictures must match, or the plain loop's time says nothing of this frame.
  const auto flamesBurn = [&] {
    for (const platform::ParticleSystem* ps : game.world->enabled<platform::ParticleSystem>()) {
      if (ps->light > 0 && !ps->particles().empty()) return true;
    }
    return false;
  };
  for (int i = 0; i < 240 && !flamesBurn(); ++i) gameFrame();
  for (int i = 0; i < 30; ++i) gameFrame();  // the flames in full
  if (!flamesBurn()) throw std::runtime_error("the fire breath does not burn");
  const bench::CheckedReplay replay = bench::checkedReplay(*display, [&] { gameFrame(); }, framesTo);
  const glm::ivec2 size = display->drawableSize();

  const platform::Camera* camera = platform::Camera::main(*game.world);
  const platform::Terrain* terrain = platform::Terrain::find(*game.world);
  if (camera == nullptr || terrain == nullptr) throw std::runtime_error("the drawn world has no camera or terrain");
  const glm::vec3 focus = camera->transform().position() + camera->transform().forward() * 40.0f;
  bench::PlainGlLoop terrainLoop(*display, *terrain->heightmap, focus, triangles);
  auto replayFrame = [&] {
    const Clock::time_point start = Clock::now();
    replay.loop->frame();
    return ms(Clock::now() - start);
  };
  auto terrainFrame = [&] {
    const glm::mat4 viewProj = camera->projection(static_cast<float>(size.x) / static_cast<float>(size.y)) * camera->view();
    const Clock::time_point start = Clock::now();
    terrainLoop.frame(viewProj, camera->transform().position());
    return ms(Clock::now() - start);
  };
  for (int i = 0; i < 10; ++i) {
    replayFrame();
    terrainFrame();
  }
  Row& busy = row("drawn frame, busiest view of free mode (median)", "ms", 33, "<= 33");
  Row& bare = row("plain OpenGL loop, the frame's own draws replayed (median)", "ms");
  Row& ratio = row("busy view / replayed draws", "x", 1.3, "<= 1.3");
  Row& oneCall = row("plain OpenGL loop, as many terrain triangles in one call (median)", "ms");
  for (int run = 0; run < sizes.runs; ++run) {
    // Frame by frame, so that the machine's load, which moves within a run, falls on all alike.
    std::vector<double> a, b, c;
    for (int i = 0; i < sizes.frames; ++i) {
      a.push_back(gameFrame());
      b.push_back(replayFrame());
      c.push_back(terrainFrame());
    }
    busy.runs.push_back(median(a));
    bare.runs.push_back(median(b));
    ratio.runs.push_back(median(a) / median(b));
    oneCall.runs.push_back(median(c));
  }
  row("triangles drawn in the busiest view", "").runs.push_back(static_cast<double>(triangles));
  row("triangles in the captured frame (the UI's included)", "")
      .runs.push_back(static_cast<double>(replay.loop->triangles()));
  row("draw calls in the captured frame", "").runs.push_back(static_cast<double>(replay.loop->drawCalls()));
  row("pixels of the replayed frame unlike the game's", "%").runs.push_back(replay.difference.share * 100);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context: llvmpipe reads its thread count when it starts; the children inherit.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  Sizes sizes;
  fs::path binary = EMBERWING_GAME_BINARY;
  std::string only;  // one part, or every part when empty
  fs::path framesTo;  // where the captured and the replayed frame are written as PNGs
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--smoke") {
      sizes = {.runs = 1, .steps = 8, .frames = 2, .animals = {10}, .startUp = false};
    } else if (a == "--frames-to" && i + 1 < argc) {
      framesTo = argv[++i];
    } else if (a == "--game" && i + 1 < argc) {
      binary = argv[++i];
    } else if (a == "--only" && i + 1 < argc && (std::strcmp(argv[i + 1], "start-up") == 0 ||
                                                 std::strcmp(argv[i + 1], "step") == 0 ||
                                                 std::strcmp(argv[i + 1], "drawing") == 0)) {
      only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--smoke] [--only start-up|step|drawing] [--frames-to DIR] [--game PATH-TO-EMBERWING]\n",
                   argv[0]);
      return 64;
    }
  }
  const auto part = [&only](const char* name) { return only.empty() || only == name; };
  try {
    if (sizes.startUp && part("start-up")) {
      for (int run = 0; run < sizes.runs; ++run) startUp(binary, run);
    }
    if (part("step") || part("drawing")) {
      // The navigation mesh is baked once into this folder, so the worlds below start warm.
      bench::ScratchDir data("bench-worlds");
      if (part("step")) stepFigures(sizes, data.path);
      if (part("drawing")) drawnFigures(sizes, data.path, framesTo);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "emberwing_bench: %s\n", e.what());
    return 1;
  }
  std::printf("Emberwing, the whole game (fastest of %d runs; LP_NUM_THREADS=%s):", sizes.runs, std::getenv("LP_NUM_THREADS"));
  printTable();
  return 0;
}
