// The local advert network: every event arrives through the hand-over on the script thread,
// rewarded adverts pay only when watched to the end, failures are reported.
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HandOverPump.h"
#include "platform/ads/HeadlessAdPresenter.h"

namespace {

using namespace platform::ads;

// Exercises the local network's interstitials, rewarded adverts, banners, fallback interstitials
// and video adverts without a display. Requests are answered after a short delay through the
// script thread's queue, so a test has to run the pump before an event can arrive. Handlers write
// to one shared list through note(), which also counts arrivals outside the drain, and tests
// compare that list with the expected order. The short times set here keep the waits brief; tests
// that need an advert to stay open build the network again with longer ones.
AdBehaviour fastBehaviour() {
  AdBehaviour b;
  b.loadDelaySeconds = 0.01;
  b.showSeconds = 0.05;
  b.interstitialCloseAfterSeconds = 0.02;
  b.rewardedCloseAfterSeconds = 0;
  return b;
}

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  // Declared first because the pump is built on it and the network takes its inbox, and so
  // destroyed after both of them.
  platform::ScriptThreadQueue queue;
  test::HandOverPump pump{queue};
  std::shared_ptr<HeadlessAdPresenter> presenter = std::make_shared<HeadlessAdPresenter>();
  std::unique_ptr<LocalAdNetwork> network;
  std::vector<std::string> events;  // in arrival order
  int offThread = 0;                // events that arrived anywhere but the script thread's drain

  // Tests call this again to change the behaviour, which replaces the network, so adverts have to
  // be made afterwards. The presenter is kept and attached to the new network.
  void make(const AdBehaviour& behaviour) {
    network = std::make_unique<LocalAdNetwork>(queue.inbox(), behaviour, 7);
    network->setPresenter(presenter);
  }
  void SetUp() override { make(fastBehaviour()); }

  void note(const std::string& what) {
    // Counts the stray arrival instead of failing at once, so the event still enters the list and
    // the test can check both.
    if (!pump.onScriptThreadInDrain()) ++offThread;
    events.push_back(what);
  }
  bool saw(const std::string& what) const { return std::find(events.begin(), events.end(), what) != events.end(); }
  // Looks through the whole list, so it returns true at once for an event already recorded.
  // Waiting for a second event of the same name needs a condition of its own.
  bool waitFor(const std::string& what) {
    return pump.until([&] { return saw(what); });
  }

  // Serves interstitial and rewarded adverts alike. The if constexpr keeps the reward handler from
  // being compiled for types other than RewardedAd.
  template <class Ad>
  void subscribe(Ad& ad) {
    ad.onAdLoaded += [this] { note("loaded"); };
    ad.onAdFailedToLoad += [this](const AdError& e) { note("failed to load: " + e.text()); };
    ad.onAdOpening += [this] { note("opening"); };
    ad.onAdClosed += [this] { note("closed"); };
    ad.onAdFailedToShow += [this](const AdError& e) { note("failed to show: " + e.text()); };
    if constexpr (std::is_same_v<Ad, RewardedAd>) {
      ad.onUserEarnedReward += [this](const Reward&) { note("earned"); };
    }
  }
};

// Records the video network's callbacks like the fixture records advert events.
class Listener : public VideoAdListener {
 public:
  // Calls the function directly on whichever thread the callback arrives on, so note() can judge
  // that thread.
  explicit Listener(std::function<void(const std::string&)> note) : note_(std::move(note)) {}
  void onInitializationComplete() override { note_("init complete"); }
  void onInitializationFailed(VideoInitError e, const std::string&) override { note_("init failed " + std::string(name(e))); }
  void onAdLoaded(const std::string& p) override { note_("loaded " + p); }
  // Keeps the placement and the error's name but drops the message text, so the expected strings
  // depend only on the code.
  void onAdFailedToLoad(const std::string& p, VideoLoadError e, const std::string&) override {
    note_("failed to load " + p + " " + std::string(name(e)));
  }
  void onShowFailure(const std::string& p, VideoShowError e, const std::string&) override {
    note_("show failure " + p + " " + std::string(name(e)));
  }
  void onShowStart(const std::string& p) override { note_("show start " + p); }
  void onShowClick(const std::string& p) override { note_("click " + p); }
  void onShowComplete(const std::string& p, VideoCompletionState s) override {
    note_("complete " + p + " " + std::string(name(s)));
  }

 private:
  std::function<void(const std::string&)> note_;
};

TEST_F(LocalAdNetworkTest, InterstitialEventsArriveInOrderOnTheScriptThread) {
  auto ad = network->makeInterstitial("unit");
  subscribe(*ad);
  ad->loadAd(AdRequest{});
  // Still false straight after the request, because the answer has to come through the queue
  // first.
  EXPECT_FALSE(ad->isLoaded());
  ASSERT_TRUE(waitFor("loaded"));
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  // Showing uses the advert up at once, not when it closes.
  EXPECT_FALSE(ad->isLoaded());
  ASSERT_TRUE(waitFor("closed"));
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(offThread, 0);
  EXPECT_FALSE(network->fullScreenShowing());
  EXPECT_EQ(presenter->current(), nullptr);
}

TEST_F(LocalAdNetworkTest, AClosedHandlerMayReplaceTheAdvertItIsRunningFor) {
  // The ad manager's way: on close, request the next interstitial into the same field.
  std::shared_ptr<InterstitialAd> current = network->makeInterstitial("unit");
  int closes = 0;
  // Holds itself and current by reference, so a close handler can start the next request. Both
  // must outlive the pumping below.
  std::function<void()> request = [&] {
    current = network->makeInterstitial("unit");
    current->onAdLoaded += [this] { note("loaded"); };
    current->onAdClosed += [&] {
      ++closes;
      request();  // drops the advert whose event is being raised
    };
    current->loadAd(AdRequest{});
  };
  request();
  ASSERT_TRUE(waitFor("loaded"));
  current->show();
  // waitFor("loaded") would return at once because of the first advert, so this waits for the
  // close count and the new advert's own state.
  ASSERT_TRUE(pump.until([&] { return closes == 1 && current->isLoaded(); }));
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, RewardedAdvertWatchedToTheEndPaysOnceBeforeClosing) {
  auto ad = network->makeRewarded("unit");
  subscribe(*ad);
  ad->loadAd(AdRequest{});
  ASSERT_TRUE(waitFor("loaded"));
  ad->show();
  ASSERT_TRUE(waitFor("closed"));
  // Extra pumping gives a second reward or close time to show up before the list is compared.
  pump.forSeconds(0.05);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, RewardedAdvertClosedEarlyPaysNothing) {
  AdBehaviour b = fastBehaviour();
  // Far longer than the test runs, so the advert cannot reach its end and only closeNow() can
  // finish it.
  b.showSeconds = 30;
  make(b);
  presenter->setViewer(HeadlessAdPresenter::Viewer::LeaveOpen);
  auto ad = network->makeRewarded("unit");
  subscribe(*ad);
  ad->loadAd(AdRequest{});
  ASSERT_TRUE(waitFor("loaded"));
  ad->show();
  ASSERT_TRUE(pump.until([&] { return presenter->current() != nullptr; }));
  EXPECT_GT(presenter->current()->secondsLeft(), 1.0);
  // Allowed straight away because fastBehaviour() sets the rewarded close delay to 0.
  EXPECT_TRUE(presenter->closeNow());
  ASSERT_TRUE(waitFor("closed"));
  pump.forSeconds(0.05);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, InterstitialCloseButtonWaitsUntilAllowed) {
  AdBehaviour b = fastBehaviour();
  b.showSeconds = 30;
  // With the close delay as long as the advert, closeNow() must be refused and the advert must
  // stay up.
  b.interstitialCloseAfterSeconds = 30;
  make(b);
  presenter->setViewer(HeadlessAdPresenter::Viewer::LeaveOpen);
  auto ad = network->makeInterstitial("unit");
  subscribe(*ad);
  ad->loadAd(AdRequest{});
  ASSERT_TRUE(waitFor("loaded"));
  ad->show();
  ASSERT_TRUE(pump.until([&] { return presenter->current() != nullptr; }));
  EXPECT_FALSE(presenter->current()->closeAllowed());
  EXPECT_FALSE(presenter->closeNow());
  pump.forSeconds(0.05);
  EXPECT_FALSE(saw("closed"));
  EXPECT_TRUE(network->fullScreenShowing());
}

TEST_F(LocalAdNetworkTest, FailuresAreReported) {
  // Rates of 0 or 1 take chance out of each case. showBeforeLoad skips the request, so the only
  // event can be the show failure.
  struct Case {
    const char* what;
    double fillRate, loadFailureRate, showFailureRate;
    const char* unit;
    bool showBeforeLoad;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no fill", 0, 0, 0, "unit", false, {"failed to load: Code: 3, Message: No fill"}},
      {"network error", 1, 1, 0, "unit", false, {"failed to load: Code: 2, Message: Network error"}},
      {"empty unit", 1, 0, 0, "", false, {"failed to load: Code: 1, Message: The advert unit identifier is empty"}},
      {"show fails", 1, 0, 1, "unit", false, {"loaded", "failed to show: Code: 0, Message: The advert could not be shown"}},
      {"shown before loaded", 1, 0, 0, "unit", true, {"failed to show: Code: 4, Message: The advert has not loaded yet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    AdBehaviour b = fastBehaviour();
    b.fillRate = c.fillRate;
    b.loadFailureRate = c.loadFailureRate;
    b.showFailureRate = c.showFailureRate;
    // A new network for each case, so no state from the previous case carries over.
    make(b);
    auto ad = network->makeRewarded(c.unit);
    subscribe(*ad);
    if (c.showBeforeLoad) {
      ad->show();
    } else {
      ad->loadAd(AdRequest{});
      ASSERT_TRUE(pump.until([&] { return !events.empty(); }));
      // Of the cases that request a load, only "show fails" gets a loaded advert and goes on to
      // show(); the others have already reported their load failure.
      if (ad->isLoaded()) ad->show();
    }
    ASSERT_TRUE(pump.until([&] { return events.size() >= c.expected.size(); }));
    pump.forSeconds(0.03);  // and nothing after it
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(offThread, 0);
    EXPECT_FALSE(network->fullScreenShowing());
  }
}

TEST_F(LocalAdNetworkTest, AnAdvertDroppedBeforeItsAnswerHearsNothing) {
  auto ad = network->makeInterstitial("unit");
  subscribe(*ad);
  ad->loadAd(AdRequest{});
  // Dropped before any pumping. The 0.05 seconds below outlast the 0.01 second load delay, so a
  // late answer would have time to arrive.
  ad.reset();
  pump.forSeconds(0.05);
  EXPECT_TRUE(events.empty());
}

TEST_F(LocalAdNetworkTest, BannerShowsOnceLoadedAndLeavesWithDestroy) {
  auto banner = network->makeBanner("banner-unit", AdSize::Banner, AdPosition::Bottom);
  banner->onAdLoaded += [this] { note("banner loaded"); };
  banner->loadAd(AdRequest{});
  // Requesting a banner puts nothing on screen; it appears on loading, without a call to show().
  EXPECT_TRUE(presenter->banners().empty());
  ASSERT_TRUE(waitFor("banner loaded"));
  ASSERT_EQ(presenter->banners().size(), 1u);
  EXPECT_EQ(presenter->banners().begin()->second.position, AdPosition::Bottom);
  EXPECT_EQ(presenter->banners().begin()->second.unitId, "banner-unit");
  banner->destroy();
  EXPECT_TRUE(presenter->banners().empty());
  // destroy() is final: showing the banner afterwards must not bring it back.
  banner->show();
  EXPECT_TRUE(presenter->banners().empty());
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, FallbackInterstitialIsCachedThenShownOnce) {
  EXPECT_FALSE(network->hasInterstitial(FallbackAdSdk::kDefaultLocation));
  network->cacheInterstitial(FallbackAdSdk::kDefaultLocation);
  ASSERT_TRUE(pump.until([&] { return network->hasInterstitial(FallbackAdSdk::kDefaultLocation); }));
  network->showInterstitial(FallbackAdSdk::kDefaultLocation);
  // The cached advert is spent and the full-screen state is set within the call itself, before the
  // pump runs again.
  EXPECT_FALSE(network->hasInterstitial(FallbackAdSdk::kDefaultLocation));
  EXPECT_TRUE(network->fullScreenShowing());
  ASSERT_TRUE(pump.until([&] { return !network->fullScreenShowing(); }));
}

TEST_F(LocalAdNetworkTest, VideoNetworkStartsLoadsAndShowsThroughItsListenerOnTheScriptThread) {
  Listener listener([this](const std::string& s) { note(s); });
  EXPECT_TRUE(network->isSupported());
  // Asked for before initialize(), so the listener is told NOT_INITIALIZED.
  network->show("video", listener);
  ASSERT_TRUE(waitFor("show failure video NOT_INITIALIZED"));
  network->initialize("game-id", false, listener);
  // Sent without waiting for the start to finish; the expected list has "init complete" ahead of
  // "loaded video".
  network->load("video", listener);
  ASSERT_TRUE(waitFor("loaded video"));
  network->show("video", listener);
  ASSERT_TRUE(pump.until([&] { return presenter->current() != nullptr; }));
  // A click is reported but does not end the video, which still runs to COMPLETED.
  presenter->current()->click();
  ASSERT_TRUE(waitFor("complete video COMPLETED"));
  network->show("video", listener);  // used up by the last show
  ASSERT_TRUE(waitFor("show failure video NOT_READY"));
  EXPECT_EQ(events, (std::vector<std::string>{"show failure video NOT_INITIALIZED", "init complete", "loaded video",
                                               "show start video", "click video", "complete video COMPLETED",
                                               "show failure video NOT_READY"}));
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, VideoSkippedEarlyCompletesAsSkippedAndTestModeAlwaysFills) {
  AdBehaviour b = fastBehaviour();
  // A fill rate of 0 would refuse an ordinary load, so the "loaded" below can come only from the
  // test mode passed to initialize().
  b.fillRate = 0;
  b.showSeconds = 30;
  make(b);
  presenter->setViewer(HeadlessAdPresenter::Viewer::LeaveOpen);
  Listener listener([this](const std::string& s) { note(s); });
  network->initialize("game-id", true, listener);
  network->load("rewardedVideo", listener);
  ASSERT_TRUE(waitFor("loaded rewardedVideo"));
  network->show("rewardedVideo", listener);
  ASSERT_TRUE(pump.until([&] { return presenter->current() != nullptr; }));
  // Ends the 30 second video early, which has to be reported as SKIPPED and not as COMPLETED.
  EXPECT_TRUE(presenter->closeNow());
  ASSERT_TRUE(waitFor("complete rewardedVideo SKIPPED"));
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, VideoStartWithoutGameIdFailsAndADestroyedListenerHearsNothing) {
  {
    // Goes out of scope before the queue is pumped, so the answer to initialize() finds its
    // listener gone and must be dropped.
    Listener gone([this](const std::string& s) { note(s); });
    network->initialize("", false, gone);
  }
  pump.forSeconds(0.05);
  EXPECT_TRUE(events.empty());
  Listener listener([this](const std::string& s) { note(s); });
  // The failed start is remembered: a later load through a different listener is told
  // INITIALIZE_FAILED.
  network->load("video", listener);
  ASSERT_TRUE(waitFor("failed to load video INITIALIZE_FAILED"));
  EXPECT_EQ(offThread, 0);
}

TEST_F(LocalAdNetworkTest, AnswersPendingWhenTheNetworkGoesAreDropped) {
  auto ad = network->makeInterstitial("unit");
  subscribe(*ad);
  ad->loadAd(AdRequest{});
  // Sleeps instead of pumping, so the 0.01 second load delay passes but nothing is delivered. The
  // answer is still waiting when the network is destroyed.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the answer is in the queue by now
  network.reset();
  pump.forSeconds(0.02);
  EXPECT_TRUE(events.empty());
  // The advert outlives its network, so it must still answer calls, and the dropped answer must
  // not have marked it as loaded.
  EXPECT_FALSE(ad->isLoaded());
  ad->show();  // a network that is gone does nothing
  pump.forSeconds(0.02);
  EXPECT_TRUE(events.empty());
}

}  // namespace
