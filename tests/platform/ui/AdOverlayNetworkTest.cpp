// The window's advert presenter on the local advert network: the drawing reads a showing's
// countdown and close state on the script thread while the network's thread ends the advert, and
// the player's close through the presenter reaches the advert's events on the script thread.
// Also built with ThreadSanitizer (tests/threads).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/ui/AdOverlay.h"
#include "support/HandOverPump.h"

namespace {

using namespace platform::ads;

constexpr glm::vec2 kWindow{1280, 720};

struct OverlayOnNetwork : ::testing::Test {
  platform::ScriptThreadQueue queue;
  test::HandOverPump pump{queue};
  std::shared_ptr<platform::AdOverlay> overlay = std::make_shared<platform::AdOverlay>(
      std::vector<platform::AdOverlay::HouseAdvert>{{"Frostfang", "text", "house_frostfang"}});
  std::unique_ptr<LocalAdNetwork> network;
  std::vector<std::string> events;
  int offThread = 0;

  void SetUp() override {
    AdBehaviour b;
    b.loadDelaySeconds = 0.01;
    b.showSeconds = 0.08;
    b.interstitialCloseAfterSeconds = 0.04;
    b.rewardedCloseAfterSeconds = 0;
    network = std::make_unique<LocalAdNetwork>(queue.inbox(), b, 11);
    network->setPresenter(overlay);
  }
  void note(const std::string& what) {
    if (!pump.onScriptThreadInDrain()) ++offThread;
    events.push_back(what);
  }
  // What the drawing reads each frame; a press on the close button.
  void drawOnce() {
    if (const auto& showing = overlay->current()) {
      (void)showing->secondsLeft();
      (void)showing->closeAllowed();
      (void)showing->watchedToEnd();
    }
  }
  void pressClose() {
    overlay->pointerReleased(platform::AdOverlay::fullScreenLayout(kWindow).close.center(), kWindow);
  }
};

TEST_F(OverlayOnNetwork, ARewardedAdvertWatchedThroughThePresenterPaysThenCloses) {
  auto ad = network->makeRewarded("unit");
  ad->onAdLoaded += [this] { note("loaded"); };
  ad->onUserEarnedReward += [this](const Reward&) { note("earned"); };
  ad->onAdClosed += [this] { note("closed"); };
  ad->loadAd(AdRequest{});
  ASSERT_TRUE(pump.until([&] { return ad->isLoaded(); }));
  ad->show();
  ASSERT_TRUE(pump.until([&] { return overlay->current() != nullptr; }));
  EXPECT_EQ(overlay->currentHouseAdvert().title, "Frostfang");
  // The player waits for the end, the drawing following the countdown, then closes.
  ASSERT_TRUE(pump.until([&] {
    drawOnce();
    return overlay->current()->watchedToEnd();
  }));
  ASSERT_TRUE(pump.until([&] { return !events.empty() && events.back() == "earned"; }));
  pressClose();
  ASSERT_TRUE(pump.until([&] { return overlay->current() == nullptr; }));
  ASSERT_TRUE(pump.until([&] { return !events.empty() && events.back() == "closed"; }));
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "earned", "closed"}));
  EXPECT_EQ(offThread, 0);
}

TEST_F(OverlayOnNetwork, AnInterstitialClosesOnlyOnceItsCloseButtonWorks) {
  auto ad = network->makeInterstitial("unit");
  ad->onAdClosed += [this] { note("closed"); };
  ad->loadAd(AdRequest{});
  ASSERT_TRUE(pump.until([&] { return ad->isLoaded(); }));
  ad->show();
  ASSERT_TRUE(pump.until([&] { return overlay->current() != nullptr; }));
  const auto showing = overlay->current();
  if (!showing->closeAllowed()) {
    pressClose();
    pump.forSeconds(0.01);
    EXPECT_TRUE(events.empty()) << "refused before its time";
  }
  ASSERT_TRUE(pump.until([&] {
    drawOnce();
    return showing->closeAllowed();
  }));
  pressClose();
  ASSERT_TRUE(pump.until([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  EXPECT_EQ(overlay->current(), nullptr);
  EXPECT_EQ(offThread, 0);
}

}  // namespace
