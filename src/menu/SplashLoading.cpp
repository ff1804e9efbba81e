#include "menu/SplashLoading.h"

#include <memory>

#include "menu/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace {
constexpr double kSplashSeconds = 1;  // the splash shows alone this long
constexpr int kMenuScene = 1;
}  // namespace

void SplashLoading::start() { startRoutine(LoadMainMenu()); }

platform::Routine SplashLoading::LoadMainMenu() {
  co_await platform::waitForSeconds(kSplashSeconds);
  const std::shared_ptr<platform::SceneLoad> load = world().scenes().loadSceneAsync(kMenuScene);
  world().time().timeScale = 1;
  // A failed load is a content error (the game stops with it); nothing is left to follow then.
  while (!load->isDone() && !load->failed()) {
    const float shown = SceneLoader::shownFraction(load->progress());
    if (LoadingScreenPercentText) LoadingScreenPercentText->text = SceneLoader::percentText(shown);
    if (slider) slider->setValueWithoutNotify(shown == platform::SceneLoad::kReadyProgress ? 1.0f : shown);
    co_await platform::nextFrame();
  }
}

void SplashLoading::Register(platform::TypeRegistry& registry) {
  registry.add<SplashLoading>("SplashLoading")
      .field("LoadingScreenPercentText", &SplashLoading::LoadingScreenPercentText)
      .field("slider", &SplashLoading::slider);
}
