#pragma once
// The primary advert SDK's full-screen adverts: an interstitial, and a rewarded advert that
// pays its reward when watched to the end. An advert object loads once and shows once; the game
// makes a new one for the next advert.
//
// Events are raised on the script thread. For one show the order is: onAdOpening, (for a
// rewarded advert watched to the end) onUserEarnedReward, then onAdClosed; or onAdFailedToShow
// alone.

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace platform::ads {

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  virtual void loadAd(const AdRequest& request) = 0;
  // True once onAdLoaded has been raised, until the advert is shown.
  [[nodiscard]] virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<const AdError&> onAdFailedToShow;
};

class InterstitialAd : public FullScreenAd {};

class RewardedAd : public FullScreenAd {
 public:
  AdEvent<const Reward&> onUserEarnedReward;
};

}  // namespace platform::ads
