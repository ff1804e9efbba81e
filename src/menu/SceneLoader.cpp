#include "menu/SceneLoader.h"

#include <algorithm>
#include <memory>

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

float SceneLoader::shownFraction(float rawProgress) {
  return std::clamp(rawProgress / platform::SceneLoad::kReadyProgress, 0.0f, 1.0f);
}

std::string SceneLoader::percentText(float fraction) {
  return std::to_string(static_cast<int>(fraction * 100.0f)) + "%";
}

platform::Routine SceneLoader::load(platform::World& world, int scene, View view, std::function<void()> onFailed) {
  const std::shared_ptr<platform::SceneLoad> load = world.scenes().loadSceneAsync(scene);
  world.time().timeScale = 1;
  if (view.screen) view.screen->setActive(true);
  while (!load->failed()) {
    const float shown = shownFraction(load->progress());
    if (view.bar) view.bar->setValueWithoutNotify(shown);
    if (view.percent) view.percent->text = percentText(shown);
    if (load->isDone()) co_return;
    co_await platform::nextFrame();
  }
  // The scene could not be loaded (already reported as a content error): take the screen
  // away so the buttons behind it work again.
  if (view.screen) view.screen->setActive(false);
  if (view.bar) view.bar->setValueWithoutNotify(0);
  if (view.percent) view.percent->text = percentText(0);
  if (onFailed) onFailed();
}
