/*
 * Grants the reward for a finished advert and reports each outcome on a timed panel. The three
 * outcome methods all end by starting ShowFor as a routine, so they return at once while the panel
 * waits out its time. Rewards go to the menu, the game UI, the creature selection or the save
 * store, and a missing receiver is skipped while the message still shows.
 */
#include "rewards/RewardAdPanels.h"

#include "menu/AudioManager.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "ui/GameUIManager.h"

namespace {

constexpr double kMessageSeconds = 2;       // each message panel stays this long
constexpr const char* kFreeSpinKey = "hasFreeSpin";

}  // namespace

void RewardAdPanels::CheckAndGiveReward(int RewardNum) {
  switch (RewardNum) {
    case 0:
      playSound("CheckPoint");
      if (MainMenu::instance) MainMenu::instance->FreeVedioReward();
      break;
    case 1:
      if (GameUIManager::Instance) GameUIManager::Instance->RewardMultiplier(2);
      break;
    case 2:
      if (GameUIManager::Instance) GameUIManager::Instance->RewardMultiplier(3);
      break;
    case 3: UnlockWithAd(); break;
    case 4: _1FreeSpin(); break;
    default: break;  // no such reward: the message alone
  }
  startRoutine(ShowFor(Reward));
}

void RewardAdPanels::SkippedAd() {
  playSound("CheckPoint");
  startRoutine(ShowFor(Skipped));
}

void RewardAdPanels::NoAdAvailable() {
  playSound("CheckPoint");
  startRoutine(ShowFor(Failed));
}

// The panel is taken by value so that the suspended routine keeps its own reference. It is tested
// again after the wait, since the object may have gone by then.
platform::Routine RewardAdPanels::ShowFor(platform::Ref<platform::GameObject> panel) {
  if (panel) panel->setActive(true);
  co_await platform::waitForSeconds(kMessageSeconds);
  if (panel) panel->setActive(false);
}

void RewardAdPanels::UnlockWithAd() {
  if (_playerSelManager) _playerSelManager->UnlockWithAd();
}

// Stores a flag, not a count: a second grant before the first is used still leaves 1.
void RewardAdPanels::_1FreeSpin() { platform::KeyValueStore::of(world()).setInt(kFreeSpinKey, 1); }

void RewardAdPanels::Register(platform::TypeRegistry& registry) {
  registry.add<RewardAdPanels>("RewardAdPanels")
      .field("Reward", &RewardAdPanels::Reward)
      .field("Skipped", &RewardAdPanels::Skipped)
      .field("Failed", &RewardAdPanels::Failed)
      .field("_playerSelManager", &RewardAdPanels::_playerSelManager)
      .op("CheckAndGiveReward", &RewardAdPanels::CheckAndGiveReward)
      .op("SkippedAd", &RewardAdPanels::SkippedAd)
      .op("NoAdAvailable", &RewardAdPanels::NoAdAvailable)
      .op("UnlockWithAd", &RewardAdPanels::UnlockWithAd)
      .op("_1FreeSpin", &RewardAdPanels::_1FreeSpin);
}
