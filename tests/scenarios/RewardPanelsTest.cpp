// The reward panels: what each reward number pays and when, the message of each outcome for two
// seconds, and the multiplier of the last end-of-level reward in the game scene.

#include <gtest/gtest.h>

#include <ostream>

#include "menu/CurrencyManager.h"
#include "platform/save/KeyValueStore.h"
#include "rewards/RewardAdPanels.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

// Each test builds a fresh scene world, takes a snapshot of the player's saved values, reports an
// advert outcome to the panels, then steps game time and compares the values and the visible
// messages with what is expected. The snapshot joins two sources, the wallet from the currency
// manager and two counters from the key-value store, so a payment into the wrong one shows up as a
// mismatch.
struct Saved {
  int coins;
  int spins;       // "hasFreeSpin"
  int adsWatched;  // "AdsToWatch0"
  bool operator==(const Saved&) const = default;
};

struct PanelsWorld {
  explicit PanelsWorld(int scene = game::kMenuScene) : game(0, 1, 0, scene) {
    game.run(0.1);
    panels = game.object("RewardAds").getComponent<RewardAdPanels>();
    // A first run of the menu saves a free spin as 1, so the count goes back to 0 here and reward
    // 4 is visible as a change from 0 to 1.
    store().setInt("hasFreeSpin", 0);
  }
  [[nodiscard]] platform::KeyValueStore& store() const { return platform::KeyValueStore::of(*game.world); }
  [[nodiscard]] Saved saved() const {
    return {CurrencyManager::instance->GetCoins(), store().getInt("hasFreeSpin", 0), store().getInt("AdsToWatch0", 0)};
  }
  test::GameSceneWorld game;
  // Belongs to the scene in `game`, so it must not be used once that scene is gone.
  RewardAdPanels* panels = nullptr;
};

struct RewardCase {
  int number;
  Saved change;  // added to what was saved before
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << "reward " << c.number; }
class RewardNumber : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardNumber, PaysItsRewardAndShowsTheRewardMessageForTwoSeconds) {
  PanelsWorld w;
  const Saved before = w.saved();
  w.panels->CheckAndGiveReward(GetParam().number);
  EXPECT_TRUE(w.panels->Reward->activeSelf());
  // The checks fall at 0.95, 1.05, 1.95 and 2.05 s, just either side of the payment at one second
  // and the hiding at two.
  w.game.run(0.95);
  if (GetParam().number == 0) {
    EXPECT_EQ(w.saved(), before) << "the coins come a second later";
  }
  w.game.run(0.1);
  const Saved& d = GetParam().change;
  EXPECT_EQ(w.saved(), (Saved{before.coins + d.coins, before.spins + d.spins, before.adsWatched + d.adsWatched}));
  w.game.run(0.9);
  EXPECT_TRUE(w.panels->Reward->activeSelf());
  w.game.run(0.1);
  EXPECT_FALSE(w.panels->Reward->activeSelf());
  EXPECT_FALSE(w.panels->Skipped->activeSelf());
  EXPECT_FALSE(w.panels->Failed->activeSelf());
}

// Numbers 7 and -1 pay nothing, yet the reward message still shows.
INSTANTIATE_TEST_SUITE_P(Numbers, RewardNumber,
                         ::testing::Values(RewardCase{0, {1000, 0, 0}}, RewardCase{3, {0, 0, 1}}, RewardCase{4, {0, 1, 0}},
                                           RewardCase{7, {0, 0, 0}}, RewardCase{-1, {0, 0, 0}}),
                         [](const ::testing::TestParamInfo<RewardCase>& p) {
                           // GoogleTest allows no minus sign in a test name, so -1 needs a word.
                           return p.param.number < 0 ? std::string("Negative") : "Reward" + std::to_string(p.param.number);
                         });

TEST(RewardPanels, ASkippedAdvertShowsItsMessageAndChangesNothing) {
  PanelsWorld w;
  const Saved before = w.saved();
  w.panels->SkippedAd();
  EXPECT_TRUE(w.panels->Skipped->activeSelf());
  w.game.run(1.95);
  EXPECT_TRUE(w.panels->Skipped->activeSelf());
  w.game.run(0.1);
  EXPECT_FALSE(w.panels->Skipped->activeSelf());
  EXPECT_EQ(w.saved(), before);
  EXPECT_FALSE(w.panels->Reward->activeSelf());
}

// Outcomes of one kind share their panel: the first one's two seconds end it.
TEST(RewardPanels, ASecondOutcomeOfTheSameKindIsHiddenWithTheFirst) {
  PanelsWorld w;
  w.panels->NoAdAvailable();
  w.game.run(1);
  w.panels->NoAdAvailable();
  w.panels->SkippedAd();
  // Now 2.05 s after the first failure but only 1.05 s after the second, which does not extend the
  // message.
  w.game.run(1.05);
  EXPECT_FALSE(w.panels->Failed->activeSelf());
  EXPECT_TRUE(w.panels->Skipped->activeSelf()) << "another kind keeps its own two seconds";
}

// Reward 1 after a career win of 824 coins leaves the wallet 1648 above its balance before the win.
TEST(RewardPanels, RewardOneDoublesTheLastEndOfLevelReward) {
  PanelsWorld w(game::kGameScene);
  ASSERT_TRUE(GameUIManager::Instance);
  const int beforeWin = CurrencyManager::instance->GetCoins();
  GameUIManager::Instance->TotalReward = 824;
  CurrencyManager::instance->AddCoins(824);
  // Adds another 824 at once, with no frame run before the checks: 824 + 824 = 1648.
  w.panels->CheckAndGiveReward(1);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), beforeWin + 1648);
  EXPECT_EQ(GameUIManager::Instance->TotalReward, 1648);
}

}  // namespace
