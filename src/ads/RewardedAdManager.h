#pragma once
// The rewarded-advert requester of a scene with reward buttons: it keeps one rewarded advert of
// the primary network loading, remembers which reward the pressed button asked for (the reward
// number, see RewardAdPanels), and hands the payout, or the failure to show, to the reward panels
// on the same object. Every advert event reaches it on the script thread.
//
// Reward buttons bind to ShowRewardedAd with their reward number. An advert that has not loaded
// shows nothing: a fresh load starts and the player presses again.

#include <memory>
#include <string>

#include "platform/ads/FullScreenAd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}
class RewardAdPanels;

class RewardedAdManager : public platform::Behaviour {
 public:
  std::shared_ptr<platform::ads::RewardedAd> rewardedAd;  // the current request, replaced by each new one
  std::string rewardedAdId;       // setting "ads.rewardedAdId"
  int rewardNum = 0;              // the reward number of the last ShowRewardedAd
  platform::Ref<RewardAdPanels> _rewardPanles;  // on this object, found at start-up

  void awake() override;
  void start() override;

  void ShowRewardedAd(int Num);
  void CreateRewardedAd();
  void GiveReward();
  void NoAdAvailable();

  static void Register(platform::TypeRegistry& registry);

 private:
  std::string testRewardedAdId_;  // setting "ads.testRewardedAdId": the network's test unit
};
