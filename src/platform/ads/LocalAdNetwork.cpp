/*
 * Plays three advert SDKs from one set of rules, timers and random draws. A load picks its outcome
 * when asked and answers later; a show that passes its checks goes through beginShow, which opens
 * the advert, times its length and closes it. Delayed work goes through after(), then toScript(),
 * so state such as showing_ and the placement sets changes only on the script thread. The one
 * showing_ flag covers all three SDKs, so an advert of one blocks the others. Adverts may outlive
 * the network, so they check its life token before using their pointer to it.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <type_traits>

#include "platform/ads/HeadlessAdPresenter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::ads {

// ---- full-screen adverts of the primary network ----

template <class Base>
class LocalAdNetwork::FullScreen final : public Base, public std::enable_shared_from_this<FullScreen<Base>> {
 public:
  FullScreen(LocalAdNetwork& network, std::string unitId) : network_(&network), life_(network.life_), unitId_(std::move(unitId)) {}

  void loadAd(const AdRequest& /*request*/) override {
    LocalAdNetwork* net = network();
    // Only an idle advert loads: a second call while loading, loaded or used is ignored without an
    // event. A failed load goes back to Idle, so the same object can try again.
    if (net == nullptr || state_ != State::Idle) return;
    state_ = State::Loading;
    // The pending answer holds the advert weakly, so dropping the last owner cancels its events
    // instead of keeping it alive until the delay ends.
    std::weak_ptr<FullScreen> self = this->weak_from_this();
    // With adverts switched off a full-screen advert still loads, and then fails to show: the
    // game's answer to a failed show is the message the player should see.
    const LoadOutcome outcome = unitId_.empty()                    ? LoadOutcome::NetworkError
                                : net->behaviour_.serveNothing ? LoadOutcome::Filled
                                                               : net->rollLoad(false);
    // The empty identifier is tested first because its outcome is also NetworkError; without that
    // order it would be reported as a network fault. For a filled load the error is built but not
    // used.
    const AdError error = unitId_.empty() ? AdError{AdError::kInvalidRequest, "The advert unit identifier is empty"}
                          : outcome == LoadOutcome::NoFill ? AdError{AdError::kNoFill, "No fill"}
                                                           : AdError{AdError::kNetworkError, "Network error"};
    net->later(net->behaviour_.loadDelaySeconds, [self, outcome, error] {
      auto ad = self.lock();
      if (!ad) return;
      if (outcome == LoadOutcome::Filled) {
        // The state changes before the event, so a handler may call show() from inside onAdLoaded.
        // The failure branch does the same for a handler that calls loadAd() again.
        ad->state_ = State::Loaded;
        ad->onAdLoaded.raise();
      } else {
        ad->state_ = State::Idle;
        ad->onAdFailedToLoad.raise(error);
      }
    });
  }

  [[nodiscard]] bool isLoaded() const override { return state_ == State::Loaded; }

  void show() override {
    LocalAdNetwork* net = network();
    if (net == nullptr) return;
    std::weak_ptr<FullScreen> self = this->weak_from_this();
    // Failures go through later(), so onAdFailedToShow is not raised inside show() itself and the
    // caller can finish its own work first.
    auto fail = [net, self](int code, const char* message) {
      net->later(0, [self, error = AdError{code, message}] {
        if (auto ad = self.lock()) ad->onAdFailedToShow.raise(error);
      });
    };
    if (state_ == State::Used) return fail(AdError::kAlreadyUsed, "This advert has already been shown");
    if (state_ != State::Loaded) return fail(AdError::kNotReady, "The advert has not loaded yet");
    if (net->showing_) return fail(AdError::kAlreadyShowing, "Another full-screen advert is showing");
    // From here on the advert is spent, even if the show then fails. The checks above leave the
    // state alone, so an advert refused because another is showing stays loaded and can be shown
    // later.
    state_ = State::Used;
    if (net->behaviour_.serveNothing) return fail(AdError::kNoFill, "Adverts are switched off");
    if (net->rollShowFailure()) return fail(AdError::kInternalError, "The advert could not be shown");

    constexpr bool kRewarded = std::is_same_v<Base, RewardedAd>;
    ShowHandlers handlers;
    handlers.opened = [self] {
      if (auto ad = self.lock()) ad->onAdOpening.raise();
    };
    // Must stay a compile-time branch: onUserEarnedReward exists only in RewardedAd, and the
    // interstitial version would not compile with this body.
    if constexpr (kRewarded) {
      handlers.watched = [self] {
        if (auto ad = self.lock()) ad->onUserEarnedReward.raise(Reward{"Reward", 1});
      };
    }
    handlers.closed = [self](bool /*watched*/) {
      if (auto ad = self.lock()) ad->onAdClosed.raise();
    };
    net->beginShow(kRewarded, std::move(handlers));
  }

 private:
  enum class State { Idle, Loading, Loaded, Used };

  // Null once the network is gone. network_ is a plain pointer that would dangle then, so go
  // through this method rather than the field.
  [[nodiscard]] LocalAdNetwork* network() const { return life_.expired() ? nullptr : network_; }

  LocalAdNetwork* network_;
  std::weak_ptr<const int> life_;  // the network's
  std::string unitId_;
  State state_ = State::Idle;
};

// ---- banners of the primary network ----

class LocalAdNetwork::Banner final : public BannerView, public std::enable_shared_from_this<Banner> {
 public:
  // The strip copies the banner text now, so a later setBehaviour changes the text of new banners
  // only.
  Banner(LocalAdNetwork& network, std::string unitId, int position, int id)
      : network_(&network), life_(network.life_), strip_{id, position, std::move(unitId), network.behaviour_.bannerText} {}
  // A banner nobody holds can never be destroyed, so it leaves the screen with its last owner.
  ~Banner() override { hide(); }

  void loadAd(const AdRequest& /*request*/) override {
    LocalAdNetwork* net = network();
    // loading_ is cleared by the answer, so a banner that has loaded may load again. If that
    // second load fails, loaded_ stays true and show() still works.
    if (net == nullptr || destroyed_ || loading_) return;
    loading_ = true;
    std::weak_ptr<Banner> self = weak_from_this();
    const LoadOutcome outcome = strip_.unitId.empty() ? LoadOutcome::NetworkError : net->rollLoad(false);
    const AdError error = strip_.unitId.empty() ? AdError{AdError::kInvalidRequest, "The advert unit identifier is empty"}
                          : outcome == LoadOutcome::NoFill ? AdError{AdError::kNoFill, "No fill"}
                                                           : AdError{AdError::kNetworkError, "Network error"};
    net->later(net->behaviour_.loadDelaySeconds, [self, outcome, error] {
      auto banner = self.lock();
      if (!banner || banner->destroyed_) return;
      banner->loading_ = false;
      if (outcome == LoadOutcome::Filled) {
        banner->loaded_ = true;
        // Shown before the event is raised, so a handler that calls hide() in onAdLoaded has the
        // last word.
        banner->show();
        banner->onAdLoaded.raise();
      } else {
        banner->onAdFailedToLoad.raise(error);
      }
    });
  }

  void show() override {
    LocalAdNetwork* net = network();
    if (net == nullptr || destroyed_ || !loaded_) return;
    visible_ = true;
    net->presenter_->showBanner(strip_);
  }

  void hide() override {
    LocalAdNetwork* net = network();
    // The presenter hears one hideBanner for each time the banner became visible, however often
    // hide(), destroy() and the destructor run. The flag is cleared even when the network has
    // gone.
    if (!visible_) return;
    visible_ = false;
    if (net != nullptr) net->presenter_->hideBanner(strip_.id);
  }

  void destroy() override {
    hide();
    destroyed_ = true;
  }

 private:
  [[nodiscard]] LocalAdNetwork* network() const { return life_.expired() ? nullptr : network_; }

  LocalAdNetwork* network_;
  std::weak_ptr<const int> life_;  // the network's
  BannerStrip strip_;
  bool loading_ = false;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
};

// ---- the network ----

LocalAdNetwork::LocalAdNetwork(std::shared_ptr<ScriptThreadQueue::Inbox> inbox, AdBehaviour behaviour, std::uint64_t seed)
    : inbox_(std::move(inbox)), behaviour_(std::move(behaviour)), presenter_(std::make_shared<HeadlessAdPresenter>()), random_(seed) {
  if (behaviour_.serveNothing) log::info("adverts are switched off: none will be shown");
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::setPresenter(std::shared_ptr<AdPresenter> presenter) {
  // A null presenter is ignored, so presenter_ can be used everywhere without a check.
  if (presenter) presenter_ = std::move(presenter);
}

LocalAdNetwork::LoadOutcome LocalAdNetwork::rollLoad(bool testMode) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  if (behaviour_.serveNothing) return LoadOutcome::NoFill;
  if (testMode) return LoadOutcome::Filled;  // test adverts always fill
  if (unit(random_) < behaviour_.loadFailureRate) return LoadOutcome::NetworkError;
  return unit(random_) < behaviour_.fillRate ? LoadOutcome::Filled : LoadOutcome::NoFill;
}

bool LocalAdNetwork::rollShowFailure() {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  return unit(random_) < behaviour_.showFailureRate;
}

void LocalAdNetwork::toScript(std::function<void()> work) {
  // The token is checked when the queue runs the work, not when it is posted, because the network
  // may be destroyed in between and work usually uses its this pointer.
  inbox_->post([life = std::weak_ptr<const int>(life_), work = std::move(work)] {
    if (!life.expired()) work();
  });
}

void LocalAdNetwork::after(double delaySeconds, std::function<void()> task) {
  if (!stepped_) {
    worker_.after(delaySeconds, std::move(task));
    return;
  }
  // A negative delay counts as zero. At clock 12.5 a delay of 1.5 falls due at 14.0 and runs in
  // the first frame whose unscaled time is 14.0 or more.
  steppedTasks_.push_back({steppedNow_->load() + std::max(0.0, delaySeconds), steppedOrder_++, std::move(task)});
}

void LocalAdNetwork::beginFrame(World& world) {
  if (!stepped_) return;
  steppedNow_->store(world.time().unscaledTime);
  // Due tasks in due order; a task may post more (due now: they run in this frame too).
  for (;;) {
    auto first = std::min_element(steppedTasks_.begin(), steppedTasks_.end(), [](const SteppedTask& a, const SteppedTask& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (first == steppedTasks_.end() || first->due > steppedNow_->load()) return;
    // Moved out and erased before it runs: the task may call after(), which can grow the vector
    // and invalidate the iterator.
    std::function<void()> task = std::move(first->task);
    steppedTasks_.erase(first);
    task();
  }
}

void LocalAdNetwork::later(double delaySeconds, std::function<void()> work) {
  // Capturing this is sound because worker_ is destroyed first, so its tasks end before the other
  // members go. The lambda is mutable so that work can be moved on; it runs once.
  after(delaySeconds, [this, work = std::move(work)]() mutable { toScript(std::move(work)); });
}

void LocalAdNetwork::tellListener(double delaySeconds, VideoAdListener& listener, std::function<void(VideoAdListener&)> call) {
  later(delaySeconds, [token = listener.lifeToken(), &listener, call = std::move(call)] {
    if (!token.expired()) call(listener);
  });
}

void LocalAdNetwork::beginShow(bool rewardedRules, ShowHandlers handlers) {
  // Set at once, not when the advert opens, so a second show in the same frame is already refused.
  showing_ = true;
  AdShowing::Content content{behaviour_.houseTitle, behaviour_.houseText, rewardedRules, behaviour_.showSeconds,
                             rewardedRules ? behaviour_.rewardedCloseAfterSeconds : behaviour_.interstitialCloseAfterSeconds};
  auto shared = std::make_shared<ShowHandlers>(std::move(handlers));
  // The close handler needs the showing, which can't exist until the handler does. This holder is
  // filled in afterwards, and it is weak because a strong pointer would make the showing own
  // itself and never be freed.
  auto self = std::make_shared<std::weak_ptr<AdShowing>>();  // the showing, for its own close handler
  const std::weak_ptr<const int> life = life_;

  // Closing happens on the script thread (the player's close button) or on the worker (a viewer
  // that watches to the end); either way the network answers from its worker.
  auto onClose = [this, life, shared, self] {
    // A presenter may keep the showing after the network is gone, so the token is checked before
    // this is touched.
    if (life.expired()) return;
    std::shared_ptr<AdShowing> showing = self->lock();
    after(0, [this, shared, showing] {
      toScript([this, shared, showing] {
        presenter_->hideFullScreen(showing);
        // Cleared before the closed handler runs, so that handler can start the next advert
        // straight away.
        showing_ = false;
        if (shared->closed) shared->closed(showing->watchedToEnd());
      });
    });
  };
  auto onClick = [this, life, shared] {
    if (life.expired()) return;
    later(0, [shared] {
      if (shared->clicked) shared->clicked();
    });
  };
  std::function<double()> clock;
  // Holds a share of the clock value rather than the network, so the showing can still read it
  // after the network is destroyed. Left empty when not stepped.
  if (stepped_) clock = [now = steppedNow_] { return now->load(); };
  auto showing = std::make_shared<AdShowing>(std::move(content), std::move(onClose), std::move(onClick), std::move(clock));
  *self = showing;

  // Opened is reported before the presenter gets the showing, since a presenter may finish it at
  // once, as the headless one does when it watches to the end.
  later(0, [this, shared, showing] {
    if (shared->opened) shared->opened();
    presenter_->showFullScreen(showing);
  });
  // The length is counted from beginShow. The watched handler is posted only if reachEnd() agrees,
  // and only rewarded adverts of the primary network set one.
  after(showing->content().lengthSeconds, [this, shared, showing] {
    if (showing->reachEnd() && shared->watched) toScript(shared->watched);
  });
}

void LocalAdNetwork::initialize(std::function<void()> onComplete) {
  later(0, [done = std::move(onComplete)] {
    if (done) done();
  });
}

std::shared_ptr<BannerView> LocalAdNetwork::makeBanner(const std::string& unitId, AdSize /*size*/, int position) {
  // Each banner gets its own id, counting from 1, so two banners of the same unit stay separate
  // for the presenter.
  return std::make_shared<Banner>(*this, unitId, position, nextBannerId_++);
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::makeInterstitial(const std::string& unitId) {
  return std::make_shared<FullScreen<InterstitialAd>>(*this, unitId);
}

std::shared_ptr<RewardedAd> LocalAdNetwork::makeRewarded(const std::string& unitId) {
  return std::make_shared<FullScreen<RewardedAd>>(*this, unitId);
}

// ---- the video network ----

std::string_view LocalAdNetwork::platformName() const {
#if defined(__ANDROID__)
  return "Android";
#else
  return "Linux";
#endif
}

void LocalAdNetwork::initialize(const std::string& gameId, bool testMode, VideoAdListener& listener) {
  // A repeated call is ignored and its listener hears nothing. After a failed start both flags are
  // false, so starting again is allowed.
  if (videoInitialized_ || videoInitializing_) return;
  videoInitializing_ = true;
  videoTestMode_ = testMode;
  const bool ok = !gameId.empty();
  later(behaviour_.loadDelaySeconds, [this, ok, token = listener.lifeToken(), &listener] {
    // The result is recorded before the listener is checked, so the network still starts if the
    // listener has gone.
    videoInitializing_ = false;
    videoInitialized_ = ok;
    if (token.expired()) return;
    if (ok) {
      listener.onInitializationComplete();
    } else {
      listener.onInitializationFailed(VideoInitError::InvalidArgument, "The game identifier is empty");
    }
  });
}

void LocalAdNetwork::load(const std::string& placement, VideoAdListener& listener) {
  // A load during start-up is accepted, as both wait the same delay: with 1.5 seconds, a start at
  // 10.0 answers at 11.5 and a load at 10.2 answers at 11.7, when the start's result is known.
  if (!videoInitialized_ && !videoInitializing_) {
    tellListener(0, listener, [placement](VideoAdListener& l) {
      l.onAdFailedToLoad(placement, VideoLoadError::Initialization, "The video network has not been started");
    });
    return;
  }
  // One load per placement at a time; a second caller's listener gets no answer.
  if (videoLoading_.count(placement) != 0) return;
  videoLoading_.insert(placement);
  const LoadOutcome outcome = rollLoad(videoTestMode_);
  later(behaviour_.loadDelaySeconds, [this, placement, outcome, token = listener.lifeToken(), &listener] {
    videoLoading_.erase(placement);
    if (outcome == LoadOutcome::Filled && videoInitialized_) videoLoaded_.insert(placement);
    if (token.expired()) return;
    if (!videoInitialized_) {
      listener.onAdFailedToLoad(placement, VideoLoadError::Initialization, "The video network failed to start");
    } else if (outcome == LoadOutcome::Filled) {
      listener.onAdLoaded(placement);
    } else if (outcome == LoadOutcome::NoFill) {
      listener.onAdFailedToLoad(placement, VideoLoadError::NoFill, "No fill for placement " + placement);
    } else {
      listener.onAdFailedToLoad(placement, VideoLoadError::InternalError, "Network error");
    }
  });
}

void LocalAdNetwork::show(const std::string& placement, VideoAdListener& listener) {
  auto fail = [&](VideoShowError error, std::string message) {
    tellListener(0, listener, [placement, error, message = std::move(message)](VideoAdListener& l) {
      l.onShowFailure(placement, error, message);
    });
  };
  if (!videoInitialized_) return fail(VideoShowError::NotInitialized, "The video network has not been started");
  if (videoLoaded_.count(placement) == 0) return fail(VideoShowError::NotReady, "Placement " + placement + " is not ready");
  if (showing_) return fail(VideoShowError::AlreadyShowing, "Another full-screen advert is showing");
  // The placement is used up before the failure roll, so a video that fails to play must be loaded
  // again. The three refusals above keep it ready.
  videoLoaded_.erase(placement);
  if (rollShowFailure()) return fail(VideoShowError::VideoPlayerError, "The video could not be played");

  const auto token = listener.lifeToken();
  VideoAdListener* target = &listener;
  ShowHandlers handlers;
  handlers.opened = [token, target, placement] {
    if (!token.expired()) target->onShowStart(placement);
  };
  handlers.clicked = [token, target, placement] {
    if (!token.expired()) target->onShowClick(placement);
  };
  // There is no separate reward callback here: the listener learns from Completed or Skipped
  // whether the video was watched through.
  handlers.closed = [token, target, placement](bool watched) {
    if (!token.expired()) target->onShowComplete(placement, watched ? VideoCompletionState::Completed : VideoCompletionState::Skipped);
  };
  beginShow(placement == kRewardedPlacement, std::move(handlers));
}

// ---- the fallback network ----

void LocalAdNetwork::cacheInterstitial(const std::string& location) {
  if (fallbackCached_.count(location) != 0 || fallbackCaching_.count(location) != 0) return;
  fallbackCaching_.insert(location);
  const LoadOutcome outcome = rollLoad(false);
  // Nobody is told the outcome; callers ask hasInterstitial(). After a failed attempt the location
  // is in neither set, so it can be cached again.
  later(behaviour_.loadDelaySeconds, [this, location, outcome] {
    fallbackCaching_.erase(location);
    if (outcome == LoadOutcome::Filled) fallbackCached_.insert(location);
  });
}

bool LocalAdNetwork::hasInterstitial(const std::string& location) const { return fallbackCached_.count(location) != 0; }

void LocalAdNetwork::showInterstitial(const std::string& location) {
  // While another advert is showing the cached one is kept for a later call.
  if (fallbackCached_.count(location) == 0 || showing_) return;
  fallbackCached_.erase(location);
  if (rollShowFailure()) {
    log::warn("fallback interstitial at \"{}\" could not be shown", location);
    return;
  }
  // Empty handlers are fine, because beginShow tests each one before calling it.
  beginShow(false, {});
}

}  // namespace platform::ads
