// Cost of animating a herd: every animal's state machine and the pose of its rig, per frame,
// without drawing. A level holds a few dozen animals; the frame budget on a phone is ~16 ms.

#include <benchmark/benchmark.h>

#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/render/RenderComponents.h"

namespace {

void BM_AnimateHerd(benchmark::State& state) {
  platform::WorldConfig config;
  config.contentDir = EMBERWING_CONTENT_DIR;
  platform::World world(config);
  platform::registerRenderComponents(world.registry());
  platform::registerAnimationComponents(world.registry());
  const char* kinds[] = {"animals/wolf", "animals/deer", "animals/goat", "creatures/emberback"};
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    platform::GameObject& animal = world.instantiate(*world.scenes().prefab(kinds[i % 4]));
    auto* animator = animal.getComponent<platform::Animator>();
    if (i % 4 == 3) {
      animator->setFloat("vertical", 0.7f);
    } else {
      animator->setBool("Walk", true);
      animator->setBool("Run", i % 2 == 0);
    }
  }
  for (auto _ : state) world.runFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimateHerd)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
