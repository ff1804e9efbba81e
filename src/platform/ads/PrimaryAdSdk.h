#pragma once
// The primary advert network's SDK: banners, interstitials and rewarded adverts, each addressed
// by an advert unit identifier. Scripts reach it with world().service<platform::ads::PrimaryAdSdk>().

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"

namespace platform::ads {

class PrimaryAdSdk {
 public:
  virtual ~PrimaryAdSdk() = default;

  // Starts the SDK; onComplete runs on the script thread when it is ready.
  virtual void initialize(std::function<void()> onComplete) = 0;
  // New advert objects; nothing loads until loadAd. Dropping the last owner drops its events.
  [[nodiscard]] virtual std::shared_ptr<BannerView> makeBanner(const std::string& unitId, AdSize size, int position) = 0;
  [[nodiscard]] virtual std::shared_ptr<InterstitialAd> makeInterstitial(const std::string& unitId) = 0;
  [[nodiscard]] virtual std::shared_ptr<RewardedAd> makeRewarded(const std::string& unitId) = 0;
};

}  // namespace platform::ads
