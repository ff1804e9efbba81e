// The drawn game frame in the busiest view of free mode, beside a plain OpenGL loop.
//
//   game   the world the game builds (game::buildWorld), drawn offscreen at 1280×720: free mode,
//          the creature in the home meadow facing the herd, the forest around, the HUD over it,
//          breathing fire (frames are kept only while the flames burn)
//   plain  the same shader (the renderer's lit GLSL, compiled here with bare GL calls) drawing
//          as many triangles as the game frame drew, through the same camera: the terrain's
//          own triangles nearest to the point the camera films, in one static buffer and one
//          draw call, presented the same way. Nothing of the engine runs in these frames.
// The two run interleaved (game, plain, game, plain ...) in one GL context, so the machine's
// load falls on both alike. Each frame ends with glFinish and is timed from its start.
// Prints medians and minimums, triangles and draw calls, and game / plain. Goals: the game
// frame at most 33 ms, and at most 1.3 times the plain loop.
//
//   ./build/bench/platform/render/render_bench [frames]   (default 240 of each)
//
// LP_NUM_THREADS (llvmpipe's rendering threads) is 2 and SDL_VIDEODRIVER offscreen unless set.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/GameWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shaders.h"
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
double fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

GLuint compile(GLenum stage, const std::string& source) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// The plain loop: the lit program, and one buffer of `triangles` of the terrain nearest `focus`,
// flat-shaded and coloured as the ground is (position, normal, colour per vertex).
struct PlainLoop {
  GLuint program = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLsizei vertices = 0;

  PlainLoop(const std::string& version, const platform::Heightmap& map, const glm::vec3& focus, std::size_t triangles) {
    const std::string head = version + "\nprecision highp float;\nprecision highp int;\n";
    program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, head + platform::shaders::kLitVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, head + platform::shaders::kLitFragment));
    glLinkProgram(program);

    std::vector<glm::vec3> positions;
    std::vector<unsigned> indices;
    map.triangles(positions, indices);
    std::vector<std::size_t> order(indices.size() / 3);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto centroid = [&](std::size_t t) {
      return (positions[indices[t * 3]] + positions[indices[t * 3 + 1]] + positions[indices[t * 3 + 2]]) / 3.0f;
    };
    const std::size_t n = std::min(triangles, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(), [&](std::size_t a, std::size_t b) {
      const glm::vec3 da = centroid(a) - focus;
      const glm::vec3 db = centroid(b) - focus;
      return da.x * da.x + da.z * da.z < db.x * db.x + db.z * db.z;
    });
    std::vector<float> data;
    data.reserve(n * 30);
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t t = order[k];
      const glm::vec3 a = positions[indices[t * 3]];
      const glm::vec3 b = positions[indices[t * 3 + 1]];
      const glm::vec3 c = positions[indices[t * 3 + 2]];
      const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
      const float shade = 0.85f + 0.15f * static_cast<float>(t % 7) / 7.0f;
      for (const glm::vec3& p : {a, b, c}) {
        data.insert(data.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z, 0.36f * shade, 0.62f * shade, 0.28f * shade, 1.0f});
      }
    }
    vertices = static_cast<GLsizei>(n * 3);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
  }

  void uniform(const char* name, const glm::vec3& v) const { glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z); }

  void draw(const glm::mat4& viewProj, const glm::vec3& eye, const glm::ivec2& size) const {
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glClearColor(0.72f, 0.84f, 0.94f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(glGetUniformLocation(program, "uModel"), 1, GL_FALSE, &identity[0][0]);
    glUniform1i(glGetUniformLocation(program, "uInstanced"), 0);
    glUniform4f(glGetUniformLocation(program, "uTint"), 1, 1, 1, 1);
    glUniform1f(glGetUniformLocation(program, "uCutRadius"), 0);
    glUniform1f(glGetUniformLocation(program, "uFogDensity"), 0.0034f);
    uniform("uSunDir", glm::normalize(glm::vec3(-0.45f, 0.62f, 0.65f)));
    uniform("uSunColor", {1.0f, 0.95f, 0.85f});
    uniform("uSkyAmbient", {0.38f, 0.45f, 0.58f});
    uniform("uGroundAmbient", {0.22f, 0.2f, 0.17f});
    uniform("uCameraPos", eye);
    uniform("uFogColor", {0.72f, 0.84f, 0.94f});
    uniform("uEffectLightColor", {0, 0, 0});
    glUniform1f(glGetUniformLocation(program, "uEffectLightRange"), 1);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    glBindVertexArray(0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context exists: llvmpipe reads these when it starts.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 240;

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
  std::vector<double> gameMs;
  std::size_t triangles = 0;
  std::size_t drawCalls = 0;
  const auto gameFrame = [&](bool keep) {
    if (frame % kFirePeriod == 0) keys.keyDown(platform::Key::F);
    if (frame % kFirePeriod == 1) keys.keyUp(platform::Key::F);
    ++frame;
    const auto start = Clock::now();
    world->runFrame(kFrame);
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!keep || !flamesBurn()) return false;
    gameMs.push_back(ms);
    triangles += renderer->lastFrame().triangles;
    drawCalls += renderer->lastFrame().drawCalls;
    return true;
  };
  // Warm up, and learn how many triangles the busy frame draws.
  for (int i = 0; i < 2 * kFirePeriod; ++i) gameFrame(true);
  if (gameMs.empty()) {
    std::fprintf(stderr, "the fire breath never burned\n");
    return 1;
  }
  const std::size_t busyTriangles = triangles / gameMs.size();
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
  const PlainLoop plain(display->glslVersion(), *terrain->heightmap, focus, busyTriangles);
  std::vector<double> plainMs;
  const auto plainFrame = [&] {
    const glm::ivec2 size = display->drawableSize();
    const glm::mat4 viewProj =
        camera->projection(static_cast<float>(size.x) / static_cast<float>(size.y)) * camera->view();
    const auto start = Clock::now();
    plain.draw(viewProj, camera->transform().position(), size);
    SDL_GL_SwapWindow(display->window());
    glFinish();
    plainMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  };

  while (static_cast<int>(gameMs.size()) < frames && frame < 40 * frames) {
    if (gameFrame(true)) plainFrame();
  }
  const double gameMedian = median(gameMs);
  const double plainMedian = median(plainMs);
  const std::size_t kept = std::max<std::size_t>(gameMs.size(), 1);
  std::printf("busy view of free mode, 1280x720, LP_NUM_THREADS=%s, %zu frames of each, interleaved\n",
              std::getenv("LP_NUM_THREADS"), gameMs.size());
  std::printf("%-8s %10s %10s %12s %10s\n", "", "median ms", "fastest ms", "triangles", "draws");
  std::printf("%-8s %10.1f %10.1f %12zu %10zu\n", "game", gameMedian, fastest(gameMs), triangles / kept, drawCalls / kept);
  std::printf("%-8s %10.1f %10.1f %12d %10d\n", "plain", plainMedian, fastest(plainMs), plain.vertices / 3, 1);
  const double ratio = plainMedian > 0 ? gameMedian / plainMedian : 0;
  std::printf("game / plain: %.2f (goal <= %.1f); game frame %.1f ms (goal <= %.0f): %s\n", ratio, kGoalRatio, gameMedian,
              kGoalMs, ratio <= kGoalRatio && gameMedian <= kGoalMs ? "met" : "NOT met");
  return 0;
}
