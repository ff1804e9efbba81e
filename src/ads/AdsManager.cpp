/*
 * Drives three advert networks from one component that outlives scene loads. awake claims the
 * shared instance and reads the settings, which start then uses to initialise the networks and
 * request the first adverts. Interstitials renew themselves: closing one requests the next, and
 * when none is loaded the fallback network gets its turn. The networks are looked up in the world
 * at each use, and a missing one turns its calls into no-ops.
 */
#include "ads/AdsManager.h"

#include <fmt/format.h>

#include "platform/ads/FallbackAdSdk.h"
#include "platform/ads/PrimaryAdSdk.h"
#include "platform/ads/VideoAdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace ads = platform::ads;

void AdsManager::awake() {
  if (instance && instance.get() != this) {
    world().destroy(*this);  // the first ad manager of the run stays; this copy goes
    return;
  }
  // Only the manager that gets this far is kept across scenes and reads the settings; a copy has
  // already returned.
  instance = this;
  world().dontDestroyOnLoad(gameObject());
  readSettings();
}

// Each field's current value is passed as the default, so a missing key leaves it as it was:
// without "ads.showTestAds", showTestAds stays false.
void AdsManager::readSettings() {
  const platform::Settings& s = world().settings();
  BannerAdId = s.getString("ads.BannerAdId", BannerAdId);
  InterstitialAdId = s.getString("ads.InterstitialAdId", InterstitialAdId);
  videoAdsGameId = s.getString("ads.videoAdsGameId", videoAdsGameId);
  showTestAds = s.getBool("ads.showTestAds", showTestAds);
  testBannerAdId = s.getString("ads.testBannerAdId", testBannerAdId);
  testInterstitialAdId = s.getString("ads.testInterstitialAdId", testInterstitialAdId);
}

void AdsManager::start() {
  // The completion callback is empty, and the requests below go out without waiting for it.
  if (auto* sdk = primary()) sdk->initialize([] {});
  if (bShowBannerAtStart) RequestBanner();
  RequestInterstitial();
  if (auto* sdk = video()) {
    if (sdk->isSupported()) platform::log::line(fmt::format("{} supported by Advertisement", sdk->platformName()));
    sdk->initialize(videoAdsGameId, showTestAds, *this);
  }
  // Cached ahead of need, so that ShowCB can find an advert ready the first time it is called.
  if (auto* sdk = fallback()) sdk->cacheInterstitial(ads::FallbackAdSdk::kDefaultLocation);
}

// These lookups give null when the world has no such service, so every caller checks before use.
ads::PrimaryAdSdk* AdsManager::primary() const { return world().service<ads::PrimaryAdSdk>(); }
ads::VideoAdSdk* AdsManager::video() const { return world().service<ads::VideoAdSdk>(); }
ads::FallbackAdSdk* AdsManager::fallback() const { return world().service<ads::FallbackAdSdk>(); }

void AdsManager::ShowBanner() { RequestBanner(); }

void AdsManager::RequestBanner() {
  // This flag overrides the others: while it is false, neither ShowBanner nor bShowBannerAtStart
  // makes a banner.
  if (!bHasBanner) return;
  auto* sdk = primary();
  if (sdk == nullptr) return;
  const std::string& unit = showTestAds ? testBannerAdId : BannerAdId;
  // A banner made earlier is not destroyed here; dropping the last hold on it takes it off the screen.
  bannerView = sdk->makeBanner(unit, ads::AdSize::Banner, BannerAdPosition);
  bannerView->loadAd(ads::AdRequest{});
}

void AdsManager::CloseBanner() {
  // No banner exists until RequestBanner has made one, hence the check.
  if (bannerView) bannerView->destroy();
}

// Makes a new advert object for each request and replaces the one held, whether or not that one
// had finished loading.
void AdsManager::RequestInterstitial() {
  auto* sdk = primary();
  if (sdk == nullptr) return;
  const std::string& unit = showTestAds ? testInterstitialAdId : InterstitialAdId;
  interstitial = sdk->makeInterstitial(unit);
  // The handlers are attached before loadAd at the end, so no answer can arrive ahead of them.
  interstitial->onAdLoaded += [] { platform::log::line("HandleAdLoaded event received"); };
  interstitial->onAdFailedToLoad += [](const ads::AdError& error) {
    platform::log::line("HandleFailedToReceiveAd event received with message: " + error.text());
  };
  interstitial->onAdOpening += [] { platform::log::line("HandleAdOpened event received"); };
  // A handle, not the pointer: an answer that comes after the manager is gone does nothing. The
  // network holds the closed advert while its event runs, so replacing it here is safe.
  platform::Ref<AdsManager> self(this);
  interstitial->onAdClosed += [self] {
    platform::log::line("HandleAdClosed event received");
    if (self) self->RequestInterstitial();
  };
  interstitial->loadAd(ads::AdRequest{});
}

// Shows the loaded interstitial, or else starts a new request and tries the fallback network at
// once. The new request is for a later call; its advert is not shown when it arrives.
void AdsManager::ShowInter() {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    return;
  }
  RequestInterstitial();
  ShowCB();
}

void AdsManager::ShowCB() {
  auto* sdk = fallback();
  if (sdk == nullptr) return;
  // With nothing cached this call shows nothing and only asks for an advert. For example, a first
  // call may cache and a second one show it.
  if (sdk->hasInterstitial(ads::FallbackAdSdk::kDefaultLocation)) {
    sdk->showInterstitial(ads::FallbackAdSdk::kDefaultLocation);
  } else {
    sdk->cacheInterstitial(ads::FallbackAdSdk::kDefaultLocation);
  }
}

void AdsManager::ShowNonRewardedAd() {
  // Does not ask whether a video is loaded. The outcome comes back through this object's listener
  // methods, such as onShowFailure or onShowComplete.
  if (auto* sdk = video()) sdk->show(VIDEO_PLACEMENT, *this);
}

void AdsManager::LoadNonRewardedAd() {
  if (auto* sdk = video()) sdk->load(VIDEO_PLACEMENT, *this);
}

void AdsManager::ShowRewardedAd() {
  if (auto* sdk = video()) sdk->show(REWARDED_VIDEO_PLACEMENT, *this);
}

void AdsManager::LoadRewardedAd() {
  if (auto* sdk = video()) sdk->load(REWARDED_VIDEO_PLACEMENT, *this);
}

// ---- the video network's answers: log lines only ----

void AdsManager::onInitializationComplete() { platform::log::line("Init Success"); }

void AdsManager::onInitializationFailed(ads::VideoInitError error, const std::string& message) {
  platform::log::line(fmt::format("Init Failed: [{}]: {}", ads::name(error), message));
}

void AdsManager::onAdLoaded(const std::string& placement) { platform::log::line("Load Success: " + placement); }

void AdsManager::onAdFailedToLoad(const std::string& placement, ads::VideoLoadError error, const std::string& message) {
  platform::log::line(fmt::format("Load Failed: [{}:{}] {}", ads::name(error), placement, message));
}

void AdsManager::onShowFailure(const std::string& /*placement*/, ads::VideoShowError error, const std::string& message) {
  platform::log::line(fmt::format("OnShowFailure: [{}]: {}", ads::name(error), message));
}

void AdsManager::onShowStart(const std::string& placement) { platform::log::line("OnShowStart: " + placement); }

void AdsManager::onShowClick(const std::string& placement) { platform::log::line("OnShowClick: " + placement); }

void AdsManager::onShowComplete(const std::string& placement, ads::VideoCompletionState state) {
  platform::log::line(fmt::format("OnShowComplete: [{}]: {}", ads::name(state), placement));
}

void AdsManager::Register(platform::TypeRegistry& registry) {
  // Scene data sets the three fields by these names, so renaming one breaks the scenes that use
  // it. The identifiers and the test flag are not listed because readSettings fills them.
  registry.add<AdsManager>("AdsManager")
      .field("BannerAdPosition", &AdsManager::BannerAdPosition)
      .field("bHasBanner", &AdsManager::bHasBanner)
      .field("bShowBannerAtStart", &AdsManager::bShowBannerAtStart)
      .op("ShowBanner", &AdsManager::ShowBanner)
      .op("RequestBanner", &AdsManager::RequestBanner)
      .op("CloseBanner", &AdsManager::CloseBanner)
      .op("RequestInterstitial", &AdsManager::RequestInterstitial)
      .op("ShowInter", &AdsManager::ShowInter)
      .op("ShowCB", &AdsManager::ShowCB)
      .op("ShowNonRewardedAd", &AdsManager::ShowNonRewardedAd)
      .op("LoadNonRewardedAd", &AdsManager::LoadNonRewardedAd)
      .op("ShowRewardedAd", &AdsManager::ShowRewardedAd)
      .op("LoadRewardedAd", &AdsManager::LoadRewardedAd);
}
