#pragma once
// The menu scene as the game builds it (ad manager, reward messages, prize wheel), with the
// local advert network made quick and certain: answers at once, every load filled, nothing
// failing, adverts a few hundredths of a second long. A case changes what it tests.
//
// The network times its answers on its own thread in real time, so waits here run frames at the
// pace of real time: a frame of game time per frame of real time.

#include <chrono>
#include <memory>
#include <thread>

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "platform/ads/HeadlessAdPresenter.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/save/KeyValueStore.h"
#include "scenarios/GameSceneWorld.h"

namespace test {

struct AdvertWorld {
  explicit AdvertWorld(int scene = game::kMenuScene) : game(/*mode=*/0, /*level=*/1, /*creature=*/0, scene) {
    network = game.world->service<platform::ads::LocalAdNetwork>();
    network->setPresenter(viewer);
    platform::ads::AdBehaviour quick;
    quick.loadDelaySeconds = 0;
    quick.fillRate = 1;
    quick.loadFailureRate = 0;
    quick.showFailureRate = 0;
    quick.showSeconds = 0.03;
    quick.interstitialCloseAfterSeconds = 0;
    quick.rewardedCloseAfterSeconds = 0;
    network->setBehaviour(quick);
  }

  // Runs frames until done() holds or `seconds` of real time pass; whether it held.
  template <class F>
  bool waitFor(F done, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      game.world->runFrame(kFrame);
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    }
    return true;
  }
  // Runs frames for this long in real time (answers that should not come have had their chance).
  void settle(double seconds = 0.15) {
    waitFor([] { return false; }, seconds);
  }

  void setBehaviour(void (*change)(platform::ads::AdBehaviour&)) {
    platform::ads::AdBehaviour b = network->behaviour();
    change(b);
    network->setBehaviour(b);
  }

  [[nodiscard]] AdsManager& ads() const { return *AdsManager::instance; }
  [[nodiscard]] RewardedAdManager& rewarded() const {
    return *game.object("RewardAds").getComponent<RewardedAdManager>();
  }
  [[nodiscard]] platform::KeyValueStore& saved() const { return platform::KeyValueStore::of(*game.world); }
  // The advert network has answered the first requests: an interstitial and a rewarded advert loaded.
  bool started() {
    return waitFor([&] {
      return AdsManager::instance && ads().interstitial && ads().interstitial->isLoaded() && rewarded().rewardedAd &&
             rewarded().rewardedAd->isLoaded();
    });
  }

  GameSceneWorld game;
  platform::ads::LocalAdNetwork* network = nullptr;
  std::shared_ptr<platform::ads::HeadlessAdPresenter> viewer = std::make_shared<platform::ads::HeadlessAdPresenter>();
  platform::ads::HeadlessAdPresenter* presenter = viewer.get();
};

}  // namespace test
