#pragma once
// The one ad manager of the run: it starts the three advert networks (the primary network for
// banners, interstitials and rewarded adverts; the video network; the fallback interstitial
// network), shows and removes the banner, shows interstitials with the fallback network behind
// them, and shows the video network's videos. Kept across scene loads; a copy that a later scene
// brings removes itself when it is created. Every caller goes through AdsManager::instance.
//
// The advert unit and game identifiers are settings ("ads.*" in content/settings.json); where
// the banner sits and whether there is one at all are set on the scene object. Every SDK answer
// reaches these handlers on the script thread (the network hands them over); the video network's
// callbacks only write log lines, so no video pays anything.

#include <memory>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/VideoAdListener.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}
namespace platform::ads {
class PrimaryAdSdk;
class VideoAdSdk;
class FallbackAdSdk;
}  // namespace platform::ads

class AdsManager : public platform::Behaviour, public platform::ads::VideoAdListener {
 public:
  static constexpr const char* VIDEO_PLACEMENT = "video";
  static constexpr const char* REWARDED_VIDEO_PLACEMENT = "rewardedVideo";

  static inline platform::Ref<AdsManager> instance;  // the one live ad manager

  std::shared_ptr<platform::ads::InterstitialAd> interstitial;  // the current request, replaced by each new one
  std::string BannerAdId;                     // setting "ads.BannerAdId"
  std::string InterstitialAdId;               // setting "ads.InterstitialAdId"
  std::shared_ptr<platform::ads::BannerView> bannerView;  // the banner made last
  int BannerAdPosition = 1;                   // a platform::ads::AdPosition code (1: bottom)
  bool bHasBanner = false;                    // banners are wanted at all
  bool bShowBannerAtStart = false;            // request a banner during start-up
  std::string videoAdsGameId;                 // setting "ads.videoAdsGameId"
  bool showTestAds = false;                   // setting "ads.showTestAds": test units, video test mode
  std::string testBannerAdId;                 // setting "ads.testBannerAdId"
  std::string testInterstitialAdId;           // setting "ads.testInterstitialAdId"

  void awake() override;
  void start() override;

  void ShowBanner();
  void RequestBanner();
  void CloseBanner();
  void RequestInterstitial();
  void ShowInter();
  void ShowCB();
  void ShowNonRewardedAd();
  void LoadNonRewardedAd();
  void ShowRewardedAd();
  void LoadRewardedAd();

  // The video network's listener: each callback writes its log line and nothing else.
  void onInitializationComplete() override;
  void onInitializationFailed(platform::ads::VideoInitError error, const std::string& message) override;
  void onAdLoaded(const std::string& placement) override;
  void onAdFailedToLoad(const std::string& placement, platform::ads::VideoLoadError error, const std::string& message) override;
  void onShowFailure(const std::string& placement, platform::ads::VideoShowError error, const std::string& message) override;
  void onShowStart(const std::string& placement) override;
  void onShowClick(const std::string& placement) override;
  void onShowComplete(const std::string& placement, platform::ads::VideoCompletionState state) override;

  static void Register(platform::TypeRegistry& registry);

 private:
  [[nodiscard]] platform::ads::PrimaryAdSdk* primary() const;
  [[nodiscard]] platform::ads::VideoAdSdk* video() const;
  [[nodiscard]] platform::ads::FallbackAdSdk* fallback() const;
  void readSettings();
};
