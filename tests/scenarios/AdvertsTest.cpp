// The ad manager and the rewarded-advert requester on the local advert network: one ad manager
// per run, banners only when wanted, interstitials with the fallback network behind them, videos
// that pay nothing, and rewarded adverts that pay only when watched to the end, every answer
// arriving on the script thread.

#include <gtest/gtest.h>

#include <ostream>

#include <thread>
#include <vector>

#include "menu/CurrencyManager.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/ads/FallbackAdSdk.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "rewards/RewardAdPanels.h"
#include "rewards/SpinWheel.h"
#include "scenarios/AdvertWorld.h"
#include "ui/GameUIManager.h"

namespace {

using platform::ads::FallbackAdSdk;

// The menu scene is loaded a second time over itself, so its own ad manager meets one that is
// already registered as the instance and has lived through the scene change.
TEST(AdsManager, ASecondSceneWithAnAdManagerKeepsTheFirst) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  AdsManager* first = AdsManager::instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(w.game.world->scenes().loadScene(game::kMenuScene));
  // Gives the newcomer a few frames to go before the managers are counted.
  w.game.run(0.1);
  EXPECT_EQ(AdsManager::instance.get(), first);
  EXPECT_EQ(w.game.world->findAll<AdsManager>().size(), 1u) << "the newcomer removed itself";
}

TEST(AdsManager, BannerOnlyWhenBannersAreWanted) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  // The menu asks for a banner by itself. Waiting for it first keeps a late arrival from upsetting
  // the empty checks that follow.
  ASSERT_TRUE(w.waitFor([&] { return !w.presenter->banners().empty(); })) << "the menu's own banner";
  w.ads().CloseBanner();
  EXPECT_TRUE(w.presenter->banners().empty());
  // Kept to tell "made but not shown" from "never made": after the unwanted request the manager
  // must still hold this same banner.
  const auto menuBanner = w.ads().bannerView;
  w.ads().bHasBanner = false;
  w.ads().ShowBanner();
  // An absence can only be shown by giving the network time to answer, so frames run for a while
  // before the presenter is looked at.
  w.settle();
  EXPECT_TRUE(w.presenter->banners().empty());
  EXPECT_EQ(w.ads().bannerView, menuBanner) << "no banner made";

  w.ads().bHasBanner = true;
  w.ads().ShowBanner();
  ASSERT_TRUE(w.waitFor([&] { return !w.presenter->banners().empty(); }));
  EXPECT_EQ(w.presenter->banners().begin()->second.position, w.ads().BannerAdPosition);
  EXPECT_EQ(w.presenter->banners().begin()->second.unitId, w.ads().BannerAdId);
  w.ads().CloseBanner();
  EXPECT_TRUE(w.presenter->banners().empty());
  EXPECT_NE(w.ads().bannerView, nullptr) << "the reference stays";
}

// No frame runs between the Home press and the check, so the banner has to be gone by the time
// HomeButton() returns.
TEST(AdsManager, TheGameInterfaceAsksForTheBannerAndClosesItWhenLeaving) {
  test::AdvertWorld w(game::kGameScene);
  ASSERT_TRUE(w.waitFor([&] { return !w.presenter->banners().empty(); }));
  w.game.object("GameUI").getComponent<GameUIManager>()->HomeButton();
  EXPECT_TRUE(w.presenter->banners().empty());
}

// Home from the pause panel leaves at a time scale of 1 with the video advert the ad manager's
// control keeps loaded, not the interstitial.
TEST(AdsManager, HomeFromThePausePanelShowsTheVideoNotTheInterstitial) {
  // Created before the world so that lines written while the scene starts are captured too.
  platform::log::ScopedCapture log;
  test::AdvertWorld w(game::kGameScene);
  ASSERT_TRUE(w.waitFor([&] { return log->contains("Load Success: video"); }, 8));
  auto& ui = *w.game.object("GameUI").getComponent<GameUIManager>();
  ui.PauseButton();
  ui.HomeButton();
  // Read straight after the call, before any frame: HomeButton() itself must leave the scale at 1,
  // even though the game was paused a moment ago.
  EXPECT_EQ(w.game.world->time().timeScale, 1);
  EXPECT_TRUE(w.waitFor([&] { return log->contains("OnShowStart: video"); }));
  // This line marks an interstitial opening, as the test of closing one shows, so its absence
  // means the video was chosen.
  EXPECT_FALSE(log->contains("HandleAdOpened event received"));
}

// The state of both networks before ShowInter() and what should follow. An advert is expected when
// either network has one ready: false and true gives shown, false and false gives nothing.
struct InterCase {
  const char* name;
  bool primaryLoaded;
  bool fallbackCached;
  bool shown;  // a full-screen advert comes up
};
// gtest finds this by argument lookup and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const InterCase& c, std::ostream* os) { *os << c.name; }

class ShowInter : public ::testing::TestWithParam<InterCase> {};

// Each case starts from the same state, with both networks loaded, and then takes away what its
// flags say is missing before the single call to ShowInter().
TEST_P(ShowInter, ShowsThePrimaryOrTheFallbackAndAlwaysAsksForTheNext) {
  const InterCase& c = GetParam();
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  auto* fallback = w.game.world->service<FallbackAdSdk>();
  ASSERT_TRUE(w.waitFor([&] { return fallback->hasInterstitial(FallbackAdSdk::kDefaultLocation); }));
  // Adverts stay up until closeNow(). With the quick settings one could come and go between two
  // looks at current().
  w.presenter->setViewer(platform::ads::HeadlessAdPresenter::Viewer::LeaveOpen);
  // The cache is emptied by using it: the cached advert is shown, closed, and waited out.
  if (!c.fallbackCached) {
    fallback->showInterstitial(FallbackAdSdk::kDefaultLocation);  // uses the cached one up
    ASSERT_TRUE(w.waitFor([&] { return w.presenter->current() != nullptr; }));
    w.presenter->closeNow();
    // Both the presenter and the network must be finished, or the remains of this advert could be
    // taken for the one ShowInter() brings up.
    ASSERT_TRUE(w.waitFor([&] { return w.presenter->current() == nullptr && !w.network->fullScreenShowing(); }));
  }
  // Swaps in an interstitial that the test never asks to load, so the manager finds its primary
  // advert not ready.
  if (!c.primaryLoaded) w.ads().interstitial = w.network->makeInterstitial("not-loaded");
  // Taken after the swap, so the comparisons below are with the very object ShowInter() saw.
  const auto before = w.ads().interstitial;

  w.ads().ShowInter();
  // The short limit matters for the "Neither" case, which has to wait it out in full to show that
  // nothing comes.
  const bool shown = w.waitFor([&] { return w.presenter->current() != nullptr; }, 0.3);
  EXPECT_EQ(shown, c.shown);
  // A loaded primary is still the manager's current one while it is on screen. One that was not
  // loaded is replaced within ShowInter(), and the replacement then loads.
  if (c.primaryLoaded) {
    EXPECT_EQ(w.ads().interstitial, before) << "a shown interstitial is replaced when it closes";
  } else {
    EXPECT_NE(w.ads().interstitial, before) << "a fresh primary request";
    EXPECT_TRUE(w.waitFor([&] { return w.ads().interstitial->isLoaded(); }));
  }
  if (shown) w.presenter->closeNow();
  if (!c.fallbackCached) {
    EXPECT_TRUE(w.waitFor([&] { return fallback->hasInterstitial(FallbackAdSdk::kDefaultLocation); }))
        << "the fallback network was asked to cache one";
  }
}

// The last argument names each case in the test list, giving names that end in PrimaryLoaded
// rather than in a number.
INSTANTIATE_TEST_SUITE_P(Cases, ShowInter,
                         ::testing::Values(InterCase{"PrimaryLoaded", true, true, true},
                                           InterCase{"FallbackOnly", false, true, true},
                                           InterCase{"Neither", false, false, false}),
                         [](const ::testing::TestParamInfo<InterCase>& p) { return std::string(p.param.name); });

// The viewer is left at its default with a closing delay of 0, so the advert closes without help.
// No wait stands between the logged close and the check, so the replacement must already be in
// place.
TEST(AdsManager, ClosingAnInterstitialStartsTheNextRequestAtOnce) {
  platform::log::ScopedCapture log;
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  const auto shown = w.ads().interstitial;
  w.ads().ShowInter();
  ASSERT_TRUE(w.waitFor([&] { return log->contains("HandleAdClosed event received"); }));
  EXPECT_NE(w.ads().interstitial, shown);
  EXPECT_TRUE(w.waitFor([&] { return w.ads().interstitial->isLoaded(); }));
  EXPECT_TRUE(log->contains("HandleAdOpened event received"));
}

// A video of the video network, watched to the end, is logged and pays nothing.
TEST(AdsManager, VideosWatchedToTheEndPayNothing) {
  platform::log::ScopedCapture log;
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  // The video network starts separately from the adverts that started() waits for, so its own
  // ready line is awaited before any load.
  ASSERT_TRUE(w.waitFor([&] { return log->contains("Init Success"); }));
  const int coins = CurrencyManager::instance->GetCoins();
  const int spins = w.saved().getInt("hasFreeSpin", 0);
  // Both placements go through the same load, show and complete steps. Each wait includes the
  // placement's name, so the lines of one are not mistaken for a different one.
  for (const char* placement : {AdsManager::VIDEO_PLACEMENT, AdsManager::REWARDED_VIDEO_PLACEMENT}) {
    const bool rewarded = std::string(placement) == AdsManager::REWARDED_VIDEO_PLACEMENT;
    rewarded ? w.ads().LoadRewardedAd() : w.ads().LoadNonRewardedAd();
    ASSERT_TRUE(w.waitFor([&] { return log->contains(std::string("Load Success: ") + placement); }));
    rewarded ? w.ads().ShowRewardedAd() : w.ads().ShowNonRewardedAd();
    ASSERT_TRUE(w.waitFor([&] { return log->contains(std::string("OnShowComplete: [COMPLETED]: ") + placement); }));
  }
  // Rewards such as the menu's coins are paid a second after the advert, so the wait must outlast
  // that second before "nothing paid" means anything.
  w.settle(1.2);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins);
  EXPECT_EQ(w.saved().getInt("hasFreeSpin", 0), spins);
  EXPECT_TRUE(log->contains("OnShowStart: video"));
}

// ---- rewarded adverts: what the player did, and what is saved before and after ----

enum class Outcome { Watched, Skipped, FailsToShow, NotLoaded };

// One thing the player or network does, and all that should follow from it. A null panel means
// that none of the three messages may be up.
struct RewardedCase {
  const char* name;
  Outcome outcome;
  int spinsAfter;           // saved "hasFreeSpin" after asking for reward 4 on a saved 0
  const char* panel;        // the message shown, or null
  const char* logLine;      // a line the requester writes
};
void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

class RewardedAdvert : public ::testing::TestWithParam<RewardedCase> {};

// The advert is loaded normally first and the outcome is arranged afterwards, so a failure strikes
// the showing and not the loading. Reward 4 is a free spin: a saved 0 becomes 1 when the advert is
// watched and stays 0 otherwise.
TEST_P(RewardedAdvert, PaysOnlyWhenWatchedToTheEnd) {
  const RewardedCase& c = GetParam();
  platform::log::ScopedCapture log;
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  w.saved().setInt("hasFreeSpin", 0);
  const int coins = CurrencyManager::instance->GetCoins();
  if (c.outcome == Outcome::FailsToShow) w.setBehaviour([](platform::ads::AdBehaviour& b) { b.showFailureRate = 1; });
  if (c.outcome == Outcome::Skipped) {
    // Thirty seconds is far longer than the test takes to close the advert, so the close comes
    // before the end is reached.
    w.setBehaviour([](platform::ads::AdBehaviour& b) { b.showSeconds = 30; });
    w.presenter->setViewer(platform::ads::HeadlessAdPresenter::Viewer::LeaveOpen);
  }
  if (c.outcome == Outcome::NotLoaded) w.rewarded().rewardedAd = w.network->makeRewarded("not-loaded");
  // Read after any swap above, so that a changed reference later means the requester itself made a
  // new request.
  const auto asked = w.rewarded().rewardedAd;

  w.rewarded().ShowRewardedAd(4);
  EXPECT_EQ(w.rewarded().rewardNum, 4);
  if (c.outcome == Outcome::Skipped) {
    // The show is answered later, on a coming frame, so there is nothing to close until the
    // presenter has an advert up.
    ASSERT_TRUE(w.waitFor([&] { return w.presenter->current() != nullptr; }));
    EXPECT_TRUE(w.presenter->closeNow()) << "the player closes it early";
  }
  EXPECT_TRUE(w.waitFor([&] { return log->contains(c.logLine); })) << c.logLine;
  // A log line may come before the saving and the panels it goes with, so more frames run before
  // those are read.
  w.settle(0.3);

  EXPECT_EQ(w.saved().getInt("hasFreeSpin", 0), c.spinsAfter);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins);
  auto& panels = *w.game.object("RewardAds").getComponent<RewardAdPanels>();
  for (const auto& [name, panel] : {std::pair{"Reward", panels.Reward}, std::pair{"Skipped", panels.Skipped},
                                    std::pair{"Failed", panels.Failed}}) {
    // The null test comes first because building a std::string from a null pointer is undefined.
    const bool expected = c.panel != nullptr && std::string(c.panel) == name;
    EXPECT_EQ(panel->activeSelf(), expected) << name;
  }
  // Watched and NotLoaded lead to a new request; after Skipped and FailsToShow the requester still
  // holds the advert it was asked to show.
  const bool newRequest = c.outcome == Outcome::Watched || c.outcome == Outcome::NotLoaded;
  EXPECT_EQ(w.rewarded().rewardedAd != asked, newRequest) << "a new advert loads after a payout or a miss";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedAdvert,
    ::testing::Values(RewardedCase{"Watched", Outcome::Watched, 1, "Reward", "HandleUserEarnedReward"},
                      RewardedCase{"Skipped", Outcome::Skipped, 0, nullptr, "AdLoaded"},
                      RewardedCase{"FailsToShow", Outcome::FailsToShow, 0, "Failed", "HandleRewardedAdFailedToShow"},
                      RewardedCase{"NotLoaded", Outcome::NotLoaded, 0, nullptr, "NotLoaded"}),
    [](const ::testing::TestParamInfo<RewardedCase>& p) { return std::string(p.param.name); });

// The selection's advert button asks for reward 3: each advert watched to the end counts towards
// the creature on show, which the second one unlocks.
TEST(RewardedAdvert, TheSelectionsAdvertButtonCountsTowardsTheCreatureOnShow) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  MainMenu::instance->PlayButton();
  auto& selection = *w.game.object("MainMenu").getComponent<PlayerSelManager>();
  selection.nextPlayer();  // Frostfang: two adverts
  // The index is part of the saved names read below: creature 1 counts in "AdsToWatch1" and is
  // unlocked in "Cars1".
  ASSERT_EQ(selection.SelectedPlayerNum, 1);
  auto& button = *w.game.object("Canvas/PlayerSelectionPanel/Unlock/UnlockWithAdBtn").getComponent<platform::Button>();
  for (int watched = 1; watched <= 2; ++watched) {
    // The advert watched in the first round is replaced, so the second press has to wait until the
    // new one has loaded.
    ASSERT_TRUE(w.waitFor([&] { return w.rewarded().rewardedAd->isLoaded(); }));
    ASSERT_TRUE(button.press());
    EXPECT_EQ(w.rewarded().rewardNum, 3);
    ASSERT_TRUE(w.waitFor([&] { return w.saved().getInt("AdsToWatch1", 0) == watched; })) << watched;
  }
  // Read without a further wait: once the count is seen at 2, the unlock must have been saved as
  // well.
  EXPECT_EQ(w.saved().getInt("Cars1", 0), 1);
}

// A player's round of the wheel from the menu: the first run's free spin pays its slot, then an
// advert watched from the wheel panel brings the next free spin at once.
TEST(RewardedAdvert, AFreeSpinThenAnAdvertForTheNextOne) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  // The ASSERT here leaves only the lambda, not the test, and keeps a missing button from being
  // pressed through a null pointer.
  const auto press = [&](const char* path) {
    auto* button = w.game.object(path).getComponent<platform::Button>();
    ASSERT_NE(button, nullptr) << path;
    EXPECT_TRUE(button->press()) << path;
  };
  w.game.object("Canvas/ChangenameBox").setActive(false);
  press("Canvas/MainMenuPanel/PrizeWheelButton");
  w.game.run(0.1);
  ASSERT_TRUE(w.game.object("PrizeWheel/SpinPanel/Card/FreeSpinBtn").activeSelf()) << "the first run's free spin";
  const int coins = CurrencyManager::instance->GetCoins();
  press("PrizeWheel/SpinPanel/Card/FreeSpinBtn");
  auto& wheel = *w.game.object("PrizeWheel/SpinPanel/Card/Wheel").getComponent<SpinWheel>();
  ASSERT_TRUE(wheel.spinning);
  w.game.runUntil([&] { return !wheel.spinning; }, 13);
  // The test does not choose the winning slot, so it looks the prize up once the wheel has stopped
  // and lets the checks below follow what was won.
  const RG_Reward& won = wheel.prize[static_cast<size_t>(wheel.itemNumber)];
  EXPECT_TRUE(w.game.object("PrizeWheel/SpinPanel/RewardPanel").activeSelf());
  if (won.prefsValue == "Coins") {
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins + won.value);
  }
  press("PrizeWheel/SpinPanel/RewardPanel/Card/OkButton");
  // A free spin won on the wheel would keep the free button up in place of the advert button.
  // Setting it to 0 brings every prize to the same state, from which the advert then makes 1.
  if (won.prefsValue == "hasFreeSpin") w.saved().setInt("hasFreeSpin", 0);  // the wheel's own free spin
  w.game.run(0.1);
  ASSERT_TRUE(w.game.object("PrizeWheel/SpinPanel/Card/AdSpinBtn").activeSelf());
  press("PrizeWheel/SpinPanel/Card/AdSpinBtn");
  EXPECT_TRUE(w.waitFor([&] { return w.game.object("PrizeWheel/SpinPanel/Card/FreeSpinBtn").activeSelf(); }));
  EXPECT_EQ(w.saved().getInt("hasFreeSpin", 0), 1);
  EXPECT_FALSE(w.game.object("PrizeWheel/SpinPanel/Card/AdSpinBtn").activeSelf());
}

// The main menu's free-coins button: an advert watched to the end pays 1000 coins a second later.
TEST(RewardedAdvert, TheMenusFreeCoinsButtonPaysAThousandCoins) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  w.game.object("Canvas/ChangenameBox").setActive(false);
  const int coins = CurrencyManager::instance->GetCoins();
  ASSERT_TRUE(w.game.object("Canvas/MainMenuPanel/FreeCoinsButton").getComponent<platform::Button>()->press());
  EXPECT_EQ(w.rewarded().rewardNum, 0);
  // The default limit of five seconds covers both the advert and the delay before the payout.
  ASSERT_TRUE(w.waitFor([&] { return CurrencyManager::instance->GetCoins() == coins + 1000; }));
}

TEST(RewardedAdvert, AFailedShowSaysNoAdvertForTwoSeconds) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  w.setBehaviour([](platform::ads::AdBehaviour& b) { b.showFailureRate = 1; });
  auto& panels = *w.game.object("RewardAds").getComponent<RewardAdPanels>();
  w.rewarded().ShowRewardedAd(0);
  ASSERT_TRUE(w.waitFor([&] { return panels.Failed->activeSelf(); }));
  // Frames for 1.9 seconds leave the message up; 0.2 more make 2.1, just past its two seconds.
  w.game.run(1.9);
  EXPECT_TRUE(panels.Failed->activeSelf());
  w.game.run(0.2);
  EXPECT_FALSE(panels.Failed->activeSelf());
}

// Every advert answer that changes the game reaches it on the script thread.
TEST(RewardedAdvert, AnswersArriveOnTheScriptThread) {
  test::AdvertWorld w;
  ASSERT_TRUE(w.started());
  std::vector<std::thread::id> seen;
  // The event belongs to the class and not to this world, and the listener writes to a local
  // vector, so the token is kept to unsubscribe before the test ends.
  const auto token = CurrencyManager::coinsChangedEvent.subscribe([&](const std::string&) {
    seen.push_back(std::this_thread::get_id());
  });
  for (int round = 0; round < 3; ++round) {
    auto ad = w.rewarded().rewardedAd;
    ASSERT_TRUE(w.waitFor([&] { return w.rewarded().rewardedAd->isLoaded(); }));
    // Fetched anew each round, because a payout replaces the advert and the handlers must sit on
    // the one about to be shown.
    ad = w.rewarded().rewardedAd;
    ad->onAdOpening += [&] { seen.push_back(std::this_thread::get_id()); };
    ad->onUserEarnedReward += [&](const platform::ads::Reward&) { seen.push_back(std::this_thread::get_id()); };
    ad->onAdClosed += [&] { seen.push_back(std::this_thread::get_id()); };
    const size_t before = seen.size();
    w.rewarded().ShowRewardedAd(0);
    // Waiting for all four entries, the delayed coins included, keeps one round's payout from
    // being counted in the next.
    ASSERT_TRUE(w.waitFor([&] { return seen.size() >= before + 4; })) << "opening, reward, close, then coins";
  }
  CurrencyManager::coinsChangedEvent.unsubscribe(token);
  // The test's own thread runs the frames, which makes it the script thread to compare with.
  for (const auto& id : seen) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(NoAdverts, NothingShowsAndARewardSaysNoAdvert) {
  platform::log::ScopedCapture log;
  test::AdvertWorld w;
  w.setBehaviour([](platform::ads::AdBehaviour& b) { b.serveNothing = true; });
  // This holds although nothing is served: adverts still report themselves loaded, so the requests
  // below get past the loaded check and come to nothing only when shown.
  ASSERT_TRUE(w.started());
  // Set so that the missing banner is due to the network and not to the manager declining to ask.
  w.ads().bHasBanner = true;
  w.ads().ShowBanner();
  w.ads().ShowInter();
  w.ads().LoadNonRewardedAd();
  w.settle();
  w.ads().ShowNonRewardedAd();
  const int coins = CurrencyManager::instance->GetCoins();
  w.rewarded().ShowRewardedAd(0);
  auto& panels = *w.game.object("RewardAds").getComponent<RewardAdPanels>();
  bool everShown = false;
  EXPECT_TRUE(w.waitFor([&] {
    // Sampled before every frame, as an advert that appeared briefly would be gone by the final
    // check.
    everShown = everShown || w.presenter->current() != nullptr || !w.presenter->banners().empty();
    return panels.Failed->activeSelf();
  }));
  // Longer than the one-second payout delay, so coins wrongly granted would have arrived by now.
  w.settle(1.2);
  EXPECT_FALSE(everShown || w.presenter->current() != nullptr || !w.presenter->banners().empty());
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins);
  EXPECT_TRUE(log->contains("No Ad"));
}

}  // namespace
