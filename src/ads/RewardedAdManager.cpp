/*
 * Keeps a rewarded advert on request and links its events to the reward panels. ShowRewardedAd
 * stores the reward number and shows the advert if it has loaded; the earned event later calls
 * GiveReward, which pays out that stored number and requests the next advert. awake must run
 * before start, because start already requests an advert with the ids that awake reads.
 */
#include "ads/RewardedAdManager.h"

#include "ads/AdsManager.h"
#include "platform/ads/PrimaryAdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "rewards/RewardAdPanels.h"

namespace ads = platform::ads;

void RewardedAdManager::awake() {
  const platform::Settings& s = world().settings();
  rewardedAdId = s.getString("ads.rewardedAdId", rewardedAdId);
  testRewardedAdId_ = s.getString("ads.testRewardedAdId", testRewardedAdId_);
}

void RewardedAdManager::start() {
  CreateRewardedAd();
  _rewardPanles = gameObject().getComponent<RewardAdPanels>();
}

void RewardedAdManager::CreateRewardedAd() {
  auto* sdk = world().service<ads::PrimaryAdSdk>();
  // Without the SDK service rewardedAd keeps its old value, so if it was empty a press only logs
  // "NotLoaded".
  if (sdk == nullptr) return;
  // With no AdsManager present the ordinary unit id is used, not the test one.
  const bool test = AdsManager::instance && AdsManager::instance->showTestAds;
  rewardedAd = sdk->makeRewarded(test ? testRewardedAdId_ : rewardedAdId);
  rewardedAd->loadAd(ads::AdRequest{});
  // The advert object lives no longer than this script holds it, and a handle to a destroyed
  // script reads as absent: an answer after the scene is gone does nothing.
  platform::Ref<RewardedAdManager> self(this);
  rewardedAd->onAdLoaded += [] { platform::log::line("HandleRewardedAdLoaded"); };
  rewardedAd->onAdOpening += [] {};
  rewardedAd->onAdFailedToShow += [self](const ads::AdError& /*error*/) {
    if (!self) return;
    self->NoAdAvailable();
    platform::log::line("HandleRewardedAdFailedToShow");
  };
  rewardedAd->onUserEarnedReward += [self](const ads::Reward& /*reward*/) {
    if (!self) return;
    self->GiveReward();
    platform::log::line("HandleUserEarnedReward");
  };
  rewardedAd->onAdClosed += [] {};
}

void RewardedAdManager::ShowRewardedAd(int Num) {
  // Stored before the advert is shown, because the earned event carries no button number and
  // GiveReward reads it from here.
  rewardNum = Num;
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    platform::log::line("AdLoaded");
  } else {
    CreateRewardedAd();
    platform::log::line("NotLoaded");
  }
}

void RewardedAdManager::GiveReward() {
  if (_rewardPanles) _rewardPanles->CheckAndGiveReward(rewardNum);
  // Requested even when no panels were found, so that the next press has an advert to show.
  CreateRewardedAd();
}

void RewardedAdManager::NoAdAvailable() {
  if (_rewardPanles) _rewardPanles->NoAdAvailable();
  platform::log::line("No Ad");
}

void RewardedAdManager::Register(platform::TypeRegistry& registry) {
  registry.add<RewardedAdManager>("RewardedAdManager")
      .op("ShowRewardedAd", &RewardedAdManager::ShowRewardedAd)
      .op("CreateRewardedAd", &RewardedAdManager::CreateRewardedAd);
}
