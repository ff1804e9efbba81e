/*
 * Passes the chosen mode, level and creature on through the key-value store and two static
 * members, then loads the game scene from a routine. Play sets loading_ first, records the
 * choices, and only then starts loadGame, which polls the load until it is done or has failed. The
 * screen, bar and label are each optional, so the load runs without them.
 */
#include "menu/QuickPlay.h"

#include <algorithm>
#include <string>

#include "menu/AudioManager.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace {
constexpr int kGameScene = 2;
constexpr float kLoadedProgress = 0.9f;  // a load's raw progress once the scene is built
}  // namespace

void QuickPlay::start() {
  // The menu's own tune in place of the gameplay tune, as the main menu swaps them.
  if (AudioManager::instance) {
    AudioManager::instance->StopSound("GamePlay");
    AudioManager::instance->PlaySound("MainMenu");
  }
}

void QuickPlay::Play() {
  if (loading_) return;
  loading_ = true;
  if (AudioManager::instance) AudioManager::instance->PlaySound("ButtonClick");
  // Mode and creature are saved here, while the level is handed on only through
  // MainMenu::levelNumber below.
  if (auto* saved = world().service<platform::KeyValueStore>()) {
    saved->setInt("ModeToPlay", mode);
    saved->setInt("SelectedPlayer", creature);
  }
  MainMenu::levelNumber = level;
  PlayerSelManager::selectedPlayer = creature;
  world().time().timeScale = 1;
  startRoutine(loadGame());
}

platform::Routine QuickPlay::loadGame() {
  if (LoadingScreen) LoadingScreen->setActive(true);
  auto load = world().scenes().loadSceneAsync(kGameScene);
  while (!load->isDone() && !load->failed()) {
    // Raw progress of 0.45 becomes 0.5 and reads 50%; 0.9 or more is held at a full bar.
    const float p = std::clamp(load->progress() / kLoadedProgress, 0.0f, 1.0f);
    if (LoadingBar) LoadingBar->setValueWithoutNotify(p);
    if (LoadingPercent) LoadingPercent->text = std::to_string(static_cast<int>(p * 100)) + "%";
    // Without this wait the loop would spin inside a single frame and the bar could not be seen
    // moving.
    co_await platform::nextFrame();
  }
}

void QuickPlay::Register(platform::TypeRegistry& registry) {
  registry.add<QuickPlay>("QuickPlay")
      .field("mode", &QuickPlay::mode)
      .field("level", &QuickPlay::level)
      .field("creature", &QuickPlay::creature)
      .field("LoadingScreen", &QuickPlay::LoadingScreen)
      .field("LoadingBar", &QuickPlay::LoadingBar)
      .field("LoadingPercent", &QuickPlay::LoadingPercent)
      .op("Play", &QuickPlay::Play);
}
