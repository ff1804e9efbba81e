// What sound costs: synthesising recipes (a scene load pays this when a rendering is missing)
// and mixing playing sources (the mixer thread pays this all the time).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synthesiser.h"
#include "platform/core/World.h"

namespace {

const std::filesystem::path kRecipes = std::filesystem::path(EMBERWING_CONTENT_DIR) / "audio" / "recipes";

void synthesise(benchmark::State& state, const char* name) {
  const auto recipe = kRecipes / (std::string(name) + ".json");
  for (auto _ : state) benchmark::DoNotOptimize(platform::Synthesiser::renderFile(recipe));
}
BENCHMARK_CAPTURE(synthesise, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(synthesise, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(synthesise, CreatureRoar1, "CreatureRoar1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(synthesise, ButtonClick, "ButtonClick")->Unit(benchmark::kMicrosecond);

// 1024 frames (23 ms of sound) of the loopback mix with N looping sources playing.
void mixSources(benchmark::State& state) {
  platform::World world;
  auto& audio = world.addService<platform::AudioService>(false);
  audio.setRenderEachFrame(false);
  const auto clip = platform::Synthesiser::renderFile(kRecipes / "AnimalWolf.json");
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = world.createObject("S").addComponent<platform::AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.output = {i % 2 == 0 ? "SFX" : "Music"};
    s.Play();
  }
  for (auto _ : state) benchmark::DoNotOptimize(audio.renderMix(1024));
  state.counters["sources"] = static_cast<double>(state.range(0));
}
BENCHMARK(mixSources)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
