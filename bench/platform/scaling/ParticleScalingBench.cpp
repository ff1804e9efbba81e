// How the particle effects' cost grows with their particles: the game's own emitters, read from
// the content (the creature's fire breath, the campfire's smoke, the fireworks of a won level),
// N copies of one kind in a row of 16 places in front of the camera, at three counts and none.
//
//   BM_<Kind>Update/N  one frame of 1/60 s of a world holding only the emitters (no window):
//                      each effect's update (ageing, moving, retiring and emitting particles)
//   BM_<Kind>Draw/N    the same world drawn offscreen at 1280×720 on 2 llvmpipe threads by the
//                      renderer, to glFinish (sky and particles only; N = 0 is the sky alone)
//
// Each run first plays 3.5 s, so every effect is at its steady count; items: the particles out.
// The repetitions of all sizes run interleaved (ScalingReport.h); the tables at
// the end give each size's median and its cost per particle.
//
//   ./build/bench/platform/scaling/particle_scaling_bench [--smoke] [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScalingReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Renderer.h"

namespace {

constexpr double kFrame = 1.0 / 60;  // seconds
// Before timing: 3 s in steps of 0.25 s (longer than any effect's life; few frames, as each is
// drawn), then 0.5 s of frames of 1/60 s, so the particles' ages are spread as in play.
constexpr double kWarmStep = 0.25;
constexpr int kWarmSteps = 12;
constexpr int kSmoothFrames = 30;
int gFrames = 60;                    // timed frames a repetition (a hundred times more updated)

// One of the game's emitters: the content file and the object whose ParticleSystem it is, and
// the emitter counts measured. Drawing is bound by the pixels the particles cover, so the big
// soft smoke is drawn at fewer than the fire, the small sparks of the fireworks at more;
// updating is cheap, so it runs at ten times more.
struct Kind {
  const char* name;    // "FireBreath": BM_FireBreathUpdate, BM_FireBreathDraw
  const char* file;    // under content/
  const char* object;  // the first object of this name in that file carries the effect
  int drawn[3];        // emitters drawn (besides none)
};
constexpr Kind kKinds[] = {
    {"FireBreath", "prefabs/creatures/emberback.prefab.json", "FireBreath", {5, 20, 80}},
    {"Smoke", "scenes/game.scene.json", "Smoke", {2, 8, 32}},
    {"Fireworks", "scenes/game.scene.json", "WinParticals", {8, 32, 128}},
};
constexpr int kUpdatedTimes = 10;  // emitters updated: ten times those drawn

// Whether j[key] is the string `want`.
bool isString(const nlohmann::json& j, const char* key, const std::string& want) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() && it->get_ref<const std::string&>() == want;
}

const nlohmann::json* findObject(const nlohmann::json& object, const std::string& name) {
  if (isString(object, "name", name)) return &object;
  for (const char* list : {"objects", "children"}) {
    if (auto it = object.find(list); it != object.end()) {
      for (const nlohmann::json& child : *it) {
        if (const nlohmann::json* found = findObject(child, name)) return found;
      }
    }
  }
  return nullptr;
}

// The kind's ParticleSystem as the content has it, set to play as soon as it is switched on (the
// fire breath waits for the creature's FireAttack in the game).
nlohmann::json emitterJson(const Kind& kind) {
  const std::string file = std::string(EMBERWING_CONTENT_DIR) + "/" + kind.file;
  nlohmann::json content;
  std::ifstream(file) >> content;
  const nlohmann::json* object = findObject(content, kind.object);
  if (object != nullptr && object->contains("components")) {
    for (const nlohmann::json& c : object->at("components")) {
      if (!isString(c, "type", "ParticleSystem")) continue;
      nlohmann::json effect = c;
      effect["playOnAwake"] = true;
      return effect;
    }
  }
  throw std::runtime_error(file + ": no ParticleSystem on \"" + kind.object + "\"");
}

// A world of `count` copies of the kind's emitter in a row of 16 places 18 m ahead of a camera
// 4 m up, each jet pointing across the view (copies beyond 16 share places). All at one
// distance, a particle covers as many pixels on screen at any count.
struct Emitters {
  Emitters(const Kind& kind, int count, bool drawn) {
    if (drawn) {
      platform::DisplayOptions o;
      o.offscreen = true;
      o.vsync = false;
      auto& display = world.addService<platform::Display>(o);
      world.addService<platform::Renderer>(display);
    }
    platform::registerRenderComponents(world.registry());
    platform::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<platform::Camera>();
    camera.transform().localPosition = {0, 4, 0};
    camera.transform().lookAt({0, 2, -20});
    platform::Prefab prefab{.name = "emitters", .file = "emitters", .json = {{"name", "Emitters"}, {"children", nlohmann::json::array()}}};
    const nlohmann::json effect = emitterJson(kind);
    for (int i = 0; i < count; ++i) {
      const int spot = i % 16;
      prefab.json["children"].push_back({{"name", "Emitter" + std::to_string(i)},
                                         {"position", {-12 + 1.6 * spot, 1.5, -18}},
                                         {"rotation", {0, 90, 0}},
                                         {"components", {effect}}});
    }
    world.instantiate(prefab);
    for (int i = 0; i < kWarmSteps; ++i) world.runFrame(kWarmStep);
    for (int i = 0; i < kSmoothFrames; ++i) world.runFrame(kFrame);
  }
  [[nodiscard]] double particles() {
    size_t n = 0;
    for (const platform::ParticleSystem* ps : world.enabled<platform::ParticleSystem>()) n += ps->particles().size();
    return static_cast<double>(n);
  }
  platform::World world;
};

void runFrames(benchmark::State& state, const Kind& kind, bool drawn) {
  std::unique_ptr<Emitters> emitters;
  try {
    emitters = std::make_unique<Emitters>(kind, static_cast<int>(state.range(0)), drawn);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    emitters->world.runFrame(kFrame);
    if (drawn) glFinish();
  }
  state.counters["items"] = emitters->particles();  // at their steady count
}

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context exists: llvmpipe reads its thread count when it starts.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const bool smoke = bench::takeSmokeFlag(argc, argv);
  if (smoke) gFrames = 2;
  std::vector<bench::ScalingCost> costs;
  for (const Kind& kind : kKinds) {
    for (bool drawn : {false, true}) {
      const std::string name = std::string("BM_") + kind.name + (drawn ? "Draw" : "Update");
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [&kind, drawn](benchmark::State& s) { runFrames(s, kind, drawn); });
      b->Arg(0);
      for (int n : kind.drawn) {
        b->Arg(drawn ? n : n * kUpdatedTimes);
        if (smoke) break;
      }
      b->Unit(drawn ? benchmark::kMillisecond : benchmark::kMicrosecond)->Iterations(drawn ? gFrames : 100 * gFrames)->UseRealTime();
      costs.push_back({name, drawn ? "a frame drawn offscreen to glFinish, N emitters" : "a frame's update, N emitters, headless", "particle"});
    }
  }
  return bench::runScaling(argc, argv, costs, smoke);
}
