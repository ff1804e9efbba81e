#pragma once
// The desktop's advert network: one local network behind all three SDK shapes the game uses
// (PrimaryAdSdk, VideoAdSdk, FallbackAdSdk). It serves house adverts: loads answer after a
// delay and may come back empty or fail, full-screen adverts run for a set length with a
// countdown and a close button, banners show as a strip, all as AdBehaviour says.
//
// Threads: like a real SDK, the network decides and times things on its own worker thread; every
// answer is then handed over through the ScriptThreadQueue, so advert events, listener callbacks
// and presenter calls all run on the script thread, at the queue's drain. Calls into the network
// come from the script thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "platform/ads/AdBehaviour.h"
#include "platform/ads/AdPresenter.h"
#include "platform/ads/FallbackAdSdk.h"
#include "platform/ads/PrimaryAdSdk.h"
#include "platform/ads/VideoAdSdk.h"
#include "platform/core/Service.h"
#include "platform/services/ScriptThreadQueue.h"
#include "platform/services/WorkerThread.h"

namespace platform::ads {

class LocalAdNetwork final : public Service, public PrimaryAdSdk, public VideoAdSdk, public FallbackAdSdk {
 public:
  // The video placement whose videos follow the rewarded advert's close rules.
  static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

  // seed: the network's own random source (fill and failures), so a seeded run repeats.
  LocalAdNetwork(std::shared_ptr<ScriptThreadQueue::Inbox> inbox, AdBehaviour behaviour, std::uint64_t seed);
  ~LocalAdNetwork() override;

  // Stepped: every delay (loads, the advert's length, the answers) is timed on the frames'
  // unscaled clock and run on the script thread at the start of the frame it falls due in,
  // instead of on the worker's real time, so a run not in real time (--fast, a record, a
  // replay) gets every answer in the same frame each time.
  void setStepped(bool stepped) { stepped_ = stepped; }
  void beginFrame(World& world) override;

  // Replaces the presenter (the UI layer's, once there is a window). Script thread.
  void setPresenter(std::shared_ptr<AdPresenter> presenter);
  [[nodiscard]] AdPresenter& presenter() const { return *presenter_; }
  [[nodiscard]] const AdBehaviour& behaviour() const { return behaviour_; }
  void setBehaviour(const AdBehaviour& behaviour) { behaviour_ = behaviour; }
  // A full-screen advert of any of the three networks is on screen.
  [[nodiscard]] bool fullScreenShowing() const { return showing_; }

  // PrimaryAdSdk
  void initialize(std::function<void()> onComplete) override;
  [[nodiscard]] std::shared_ptr<BannerView> makeBanner(const std::string& unitId, AdSize size, int position) override;
  [[nodiscard]] std::shared_ptr<InterstitialAd> makeInterstitial(const std::string& unitId) override;
  [[nodiscard]] std::shared_ptr<RewardedAd> makeRewarded(const std::string& unitId) override;

  // VideoAdSdk
  [[nodiscard]] bool isSupported() const override { return true; }
  [[nodiscard]] std::string_view platformName() const override;
  void initialize(const std::string& gameId, bool testMode, VideoAdListener& listener) override;
  void load(const std::string& placement, VideoAdListener& listener) override;
  void show(const std::string& placement, VideoAdListener& listener) override;

  // FallbackAdSdk
  void cacheInterstitial(const std::string& location) override;
  [[nodiscard]] bool hasInterstitial(const std::string& location) const override;
  void showInterstitial(const std::string& location) override;

 private:
  class Banner;
  template <class Base>
  class FullScreen;
  friend class Banner;
  template <class Base>
  friend class FullScreen;

  // What a load comes back with, decided when it is asked for.
  enum class LoadOutcome { Filled, NoFill, NetworkError };
  // What happens on the script thread during one full-screen showing.
  struct ShowHandlers {
    std::function<void()> opened;          // it is on screen
    std::function<void()> watched;         // it ran its whole length before being closed
    std::function<void(bool)> closed;      // it is gone; the argument: watched to the end
    std::function<void()> clicked;
  };

  LoadOutcome rollLoad(bool testMode);
  bool rollShowFailure();
  // Runs work on the script thread after delaySeconds: timed on the worker, then handed over.
  // Dropped if the network is gone by then.
  void later(double delaySeconds, std::function<void()> work);
  void toScript(std::function<void()> work);
  void beginShow(bool rewardedRules, ShowHandlers handlers);
  // A listener callback on the script thread, skipped if the listener is gone by then.
  void tellListener(double delaySeconds, VideoAdListener& listener, std::function<void(VideoAdListener&)> call);

  std::shared_ptr<ScriptThreadQueue::Inbox> inbox_;
  AdBehaviour behaviour_;
  std::shared_ptr<AdPresenter> presenter_;
  std::mt19937_64 random_;
  bool showing_ = false;                 // script thread
  int nextBannerId_ = 1;
  bool videoInitialized_ = false;        // script thread: the video network's start-up answered well
  bool videoInitializing_ = false;
  bool videoTestMode_ = false;
  std::set<std::string> videoLoaded_;    // script thread: placements ready to show
  std::set<std::string> videoLoading_;
  std::set<std::string> fallbackCached_; // script thread: locations with a cached interstitial
  std::set<std::string> fallbackCaching_;
  // A task after a delay: on the worker, or when stepped on the frames' clock.
  void after(double delaySeconds, std::function<void()> task);
  struct SteppedTask {
    double due = 0;       // unscaled seconds
    std::uint64_t order;  // posting order among equal due times
    std::function<void()> task;
  };
  bool stepped_ = false;
  // The frames' unscaled clock, seconds; shared with the showings, which may outlive the network.
  std::shared_ptr<std::atomic<double>> steppedNow_ = std::make_shared<std::atomic<double>>(0);
  std::vector<SteppedTask> steppedTasks_;  // script thread only
  std::uint64_t steppedOrder_ = 0;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);  // expires with the network
  WorkerThread worker_;  // last: stopped and joined first, before anything its tasks use
};

}  // namespace platform::ads
