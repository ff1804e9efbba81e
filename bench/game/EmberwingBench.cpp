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
//              OpenGL loop outside the engine drawing as many triangles, one mesh, with the
//              renderer's own lit shader; the two interleaved run by run.
//
// Every figure is the fastest of three runs (a frame time is a run's median), with the three
// runs beside it and each goal shown met or not met.
//
//   ./build/bench/emberwing_bench            the whole table (about two minutes)
//   ./build/bench/emberwing_bench --smoke    one tiny run of each part: checks that it runs

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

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

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "FreeModeWorld.h"
#include "animals/AnimalSpawner.h"
#include "creature/BlendTreeController.h"
#include "platform/core/World.h"
#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shaders.h"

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
    bench::FreeModeWorld game({.animals = n, .drawing = platform::Drawing::None, .dataDir = data});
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

// A plain OpenGL loop outside the engine: its own SDL window and context, one static mesh of a
// bumpy grid of `triangles` flat-shaded triangles filling the view, drawn with the renderer's lit
// shader in one call, finished and presented each frame.
class PlainLoop {
 public:
  explicit PlainLoop(std::size_t triangles) {
    window_ = SDL_CreateWindow("plain", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) throw std::runtime_error(std::string("no context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    program_ = link();
    const int n = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triangles) / 2.0))));
    std::vector<float> v;  // position, normal, colour
    const float cell = 200.0f / static_cast<float>(n);
    auto y = [](int i, int j) { return 2.0f * std::sin(static_cast<float>(i) * 0.7f) * std::cos(static_cast<float>(j) * 0.6f); };
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 col) {
      const glm::vec3 nrm = glm::normalize(glm::cross(b - a, c - a));
      for (const glm::vec3& p : {a, b, c}) v.insert(v.end(), {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, col.r, col.g, col.b, col.a});
    };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const float x0 = -100 + cell * static_cast<float>(i), z0 = -100 + cell * static_cast<float>(j);
        const glm::vec3 a(x0, y(i, j), z0), b(x0 + cell, y(i + 1, j), z0), c(x0 + cell, y(i + 1, j + 1), z0 + cell),
            d(x0, y(i, j + 1), z0 + cell);
        tri(a, d, b, {0.4f, 0.65f, 0.3f, 1});
        tri(b, d, c, {0.35f, 0.6f, 0.3f, 1});
      }
    }
    vertices_ = static_cast<GLsizei>(v.size() / 10);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttrib4f(3, 0, 0, 0, 0);
    glVertexAttrib1f(4, 1);
    glUseProgram(program_);
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.3f, 1000.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 60, 90), glm::vec3(0), glm::vec3(0, 1, 0));
    set("uViewProj", proj * view);
    set("uModel", glm::mat4(1));
    glUniform1i(glGetUniformLocation(program_, "uInstanced"), 0);
    set3("uSunDir", glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f)));
    set3("uSunColor", {1.0f, 0.95f, 0.85f});
    set3("uSkyAmbient", {0.35f, 0.4f, 0.5f});
    set3("uGroundAmbient", {0.2f, 0.18f, 0.15f});
    set3("uCameraPos", {0, 60, 90});
    set3("uFogColor", {0.7f, 0.8f, 0.9f});
    glUniform1f(glGetUniformLocation(program_, "uFogDensity"), 0.0034f);
    glUniform1f(glGetUniformLocation(program_, "uEffectLightRange"), 1.0f);
    glUniform4f(glGetUniformLocation(program_, "uTint"), 1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 1280, 720);
  }
  ~PlainLoop() {
    SDL_GL_MakeCurrent(window_, context_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }
  PlainLoop(const PlainLoop&) = delete;
  PlainLoop& operator=(const PlainLoop&) = delete;

  void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
  void frame() {
    glClearColor(0.6f, 0.75f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertices_);
    glFinish();
    SDL_GL_SwapWindow(window_);
  }
  [[nodiscard]] std::size_t triangles() const { return static_cast<std::size_t>(vertices_ / 3); }

 private:
  static GLuint compile(GLenum type, const char* body) {
    const std::string source = std::string("#version 330 core\n") + body;
    const char* text = source.c_str();
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      throw std::runtime_error(std::string("the lit shader does not compile: ") + log);
    }
    return s;
  }
  static GLuint link() {
    const GLuint p = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, platform::shaders::kLitVertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, platform::shaders::kLitFragment);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
  }
  void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(glGetUniformLocation(program_, name), 1, GL_FALSE, glm::value_ptr(m)); }
  void set3(const char* name, const glm::vec3& v) { glUniform3f(glGetUniformLocation(program_, name), v.x, v.y, v.z); }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLsizei vertices_ = 0;
};

void drawnFigures(const Sizes& sizes, const fs::path& data) {
  bench::FreeModeWorld game({.animals = std::nullopt, .drawing = platform::Drawing::Offscreen, .dataDir = data});
  auto* display = game.world->service<platform::Display>();
  auto* renderer = game.world->service<platform::Renderer>();
  if (display == nullptr || renderer == nullptr) throw std::runtime_error("the drawn world has no display");
  game.settle(2.5, kFrame);  // the HUD is up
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
    SDL_GL_MakeCurrent(display->window(), static_cast<SDL_GLContext>(display->glContext()));
    const Clock::time_point start = Clock::now();
    game.world->runFrame(kFrame);
    glFinish();
    triangles = std::max(triangles, renderer->lastFrame().triangles);
    return ms(Clock::now() - start);
  };
  for (int i = 0; i < 20; ++i) gameFrame();  // the flames lit, shaders warm
  PlainLoop plain(triangles);
  auto plainFrame = [&] {
    plain.makeCurrent();
    const Clock::time_point start = Clock::now();
    plain.frame();
    return ms(Clock::now() - start);
  };
  for (int i = 0; i < 10; ++i) plainFrame();
  Row& busy = row("drawn frame, busiest view of free mode (median)", "ms", 33, "<= 33");
  Row& bare = row("plain OpenGL loop, as many triangles (median)", "ms");
  Row& ratio = row("busy view / plain loop", "x", 1.3, "<= 1.3");
  for (int run = 0; run < sizes.runs; ++run) {
    std::vector<double> a, b;
    for (int i = 0; i < sizes.frames; ++i) a.push_back(gameFrame());
    for (int i = 0; i < sizes.frames; ++i) b.push_back(plainFrame());
    busy.runs.push_back(median(a));
    bare.runs.push_back(median(b));
    ratio.runs.push_back(median(a) / median(b));
  }
  row("triangles drawn in the busiest view", "").runs.push_back(static_cast<double>(triangles));
}

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context: llvmpipe reads its thread count when it starts; the children inherit.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  Sizes sizes;
  fs::path binary = EMBERWING_GAME_BINARY;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--smoke") {
      sizes = {.runs = 1, .steps = 8, .frames = 2, .animals = {10}, .startUp = false};
    } else if (a == "--game" && i + 1 < argc) {
      binary = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--smoke] [--game PATH-TO-EMBERWING]\n", argv[0]);
      return 64;
    }
  }
  try {
    if (sizes.startUp) {
      for (int run = 0; run < sizes.runs; ++run) startUp(binary, run);
    }
    // The navigation mesh is baked once into this folder, so the worlds below start warm.
    bench::ScratchDir data("bench-worlds");
    stepFigures(sizes, data.path);
    drawnFigures(sizes, data.path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "emberwing_bench: %s\n", e.what());
    return 1;
  }
  std::printf("Emberwing, the whole game (fastest of %d runs; LP_NUM_THREADS=%s):", sizes.runs, std::getenv("LP_NUM_THREADS"));
  printTable();
  return 0;
}
