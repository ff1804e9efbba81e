// The creature selection panel on the real menu scene: the first visit, stepping through the
// models, the stats cards, buying with coins, the advert way, the level way, the roar, and the
// chosen creature kept across a restart.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "menu/CurrencyManager.h"
#include "menu/DecimalText.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/animation/Animator.h"
#include "scenarios/MenuWorld.h"

namespace {

constexpr const char* kPanel = "Canvas/PlayerSelectionPanel";
constexpr const char* kStats = "Canvas/PlayerSelectionPanel/StatsCard";
// The menu's creatures: 0 Emberback (coins, owned from the start), 1 Frostfang (adverts or 500
// coins), 2 Thornhide (3000 coins), 3 Duskwing (reaching level 10).
constexpr int kFrostfang = 1;
constexpr int kThornhide = 2;
constexpr int kDuskwing = 3;

std::string in(const char* part) { return std::string(kPanel) + "/" + part; }

void show(test::MenuWorld& m, int creature) {
  m.selection().SelectedPlayerNum = creature;
  m.selection().UpdatePlayer();
}

TEST(CreatureSelection, AFreshInstallOwnsTheFirstCreatureAndShowsItOwned) {
  test::MenuWorld m;
  EXPECT_EQ(m.saved().getInt("FirstTime"), 1);
  EXPECT_EQ(m.saved().getInt("Cars0"), 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(m.saved().getInt("Cars" + std::to_string(i)), 0) << i;
  EXPECT_EQ(PlayerSelManager::selectedPlayer, 0);
  m.menu().PlayButton();
  EXPECT_TRUE(m.shown(in("SelectButton")));
  EXPECT_TRUE(m.shown(in("Unlock/Owned")));
  EXPECT_FALSE(m.shown(in("Unlock/Locked")));
  EXPECT_FALSE(m.shown(in("Unlock/BuyButton")));
  EXPECT_TRUE(m.shown("MenuStage/AllMenuAnimals/Emberback"));
}

// Next and previous step one model at a time; only the shown model is switched on, at the spot.
TEST(CreatureSelection, NextAndPreviousStopAtTheEnds) {
  test::MenuWorld m;
  m.menu().PlayButton();
  auto& previous = m.widget<platform::Button>(in("PreviousButton"));
  auto& next = m.widget<platform::Button>(in("NextButton"));
  EXPECT_FALSE(previous.interactable);
  EXPECT_TRUE(next.interactable);
  for (int i = 0; i < 5; ++i) m.click(in("NextButton"));
  EXPECT_EQ(m.selection().SelectedPlayerNum, 3);
  EXPECT_TRUE(previous.interactable);
  EXPECT_FALSE(next.interactable);
  m.click(in("PreviousButton"));
  EXPECT_EQ(m.selection().SelectedPlayerNum, 2);
  int on = 0;
  for (const auto& model : m.selection()._Player) on += model->activeSelf() ? 1 : 0;
  EXPECT_EQ(on, 1);
  const glm::vec3 spot = m.selection().LionPos->transform().position();
  EXPECT_LT(glm::distance(m.selection()._Player[2]->transform().position(), spot), 1e-4f);
}

struct StatsCase {
  int creature;
  const char* walk;  // the labels, as the card writes them
  const char* run;
  const char* jump;
  const char* health;
};

class StatsCard : public ::testing::TestWithParam<StatsCase> {};

// The two speeds end in one space, jump force and health do not; the bars take the card's values.
TEST_P(StatsCard, FillsTheLabelsTheBarsAndTheNamePicture) {
  test::MenuWorld m;
  m.menu().PlayButton();
  show(m, GetParam().creature);
  const PlayerStatus& card = m.card(GetParam().creature);
  EXPECT_EQ(m.widget<platform::Text>(std::string(kStats) + "/Walk/Value").text, GetParam().walk);
  EXPECT_EQ(m.widget<platform::Text>(std::string(kStats) + "/Run/Value").text, GetParam().run);
  EXPECT_EQ(m.widget<platform::Text>(std::string(kStats) + "/Jump/Value").text, GetParam().jump);
  EXPECT_EQ(m.widget<platform::Text>(std::string(kStats) + "/Health/Value").text, GetParam().health);
  EXPECT_FLOAT_EQ(m.widget<platform::Slider>(std::string(kStats) + "/Run/Bar").value, card.MaxRunningSliderValue);
  EXPECT_FLOAT_EQ(m.widget<platform::Slider>(std::string(kStats) + "/Health/Bar").value, card.MaxHealthSliderValue);
  EXPECT_EQ(m.widget<platform::Image>(in("NameImage")).sprite, card.NameSprite);
}

INSTANTIATE_TEST_SUITE_P(Creatures, StatsCard,
                         ::testing::Values(StatsCase{0, "6 ", "9 ", "8", "100"}, StatsCase{1, "6.5 ", "8.5 ", "7.5", "120"},
                                           StatsCase{3, "6 ", "10.5 ", "9", "110"}),
                         [](const auto& p) { return "Creature" + std::to_string(p.param.creature); });

TEST(CreatureSelection, NumbersShowInTheirShortestDecimalForm) {
  EXPECT_EQ(decimalText(12.5f), "12.5");
  EXPECT_EQ(decimalText(6.0f), "6");
  EXPECT_EQ(decimalText(0.1f), "0.1");
  EXPECT_EQ(decimalText(0.5f), "0.5");
}

struct Purchase {
  const char* name;
  int coins;         // the balance when Buy is pressed
  bool panel;        // the confirmation panel opens (else the warning)
};

class BuyWithCoins : public ::testing::TestWithParam<Purchase> {};

TEST_P(BuyWithCoins, OneCoinShortWarnsAndExactlyEnoughBuysDownToZero) {
  test::MenuWorld m;
  m.menu().PlayButton();
  show(m, kFrostfang);  // 500 coins
  m.saved().setInt("Coins", GetParam().coins);
  m.click(in("Unlock/BuyButton"));
  EXPECT_EQ(m.shown(in("ConformPanel")), GetParam().panel);
  EXPECT_EQ(m.shown(in("BuyWarning")), !GetParam().panel);
  if (!GetParam().panel) {
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), GetParam().coins);
    return;
  }
  EXPECT_EQ(m.widget<platform::Text>(in("ConformPanel/Window/Price")).text, "500 Coins");
  const long commits = m.saved().commitCount();
  m.click(in("ConformPanel/Window/ConfirmButton"));
  EXPECT_EQ(m.saved().commitCount(), commits + 1) << "the price and the unlock in one commit";
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), GetParam().coins - 500);
  EXPECT_EQ(m.saved().getInt("Cars1"), 1);
  EXPECT_EQ(m.selection().SelectedDinoName, "Frostfang");
  EXPECT_FALSE(m.shown(in("ConformPanel")));
  EXPECT_TRUE(m.shown(in("Unlock/Owned")));
  EXPECT_TRUE(m.shown(in("SelectButton")));
  EXPECT_FALSE(m.shown(in("Unlock/BuyButton")));
}

INSTANTIATE_TEST_SUITE_P(Coins, BuyWithCoins,
                         ::testing::Values(Purchase{"OneShort", 499, false}, Purchase{"Exactly", 500, true},
                                           Purchase{"More", 1300, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Coins spent elsewhere between Buy and its confirmation: the wallet refuses, so nothing is sold.
TEST(CreatureSelection, AConfirmationTheWalletCannotPayLeavesTheCreatureLocked) {
  test::MenuWorld m;
  m.menu().PlayButton();
  show(m, kThornhide);  // 3000 coins
  m.saved().setInt("Coins", 3000);
  m.selection().Buy();
  ASSERT_TRUE(m.shown(in("ConformPanel")));
  m.saved().setInt("Coins", 2999);
  m.selection().BuyConform();
  EXPECT_EQ(m.saved().getInt("Cars2"), 0);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), 2999);
  EXPECT_FALSE(m.shown(in("ConformPanel")));
  EXPECT_TRUE(m.shown(in("BuyWarning")));
  EXPECT_TRUE(m.shown(in("Unlock/Locked")));
}

TEST(CreatureSelection, TheAdvertWayCountsEachAdvertAndUnlocksAtTheCardsCount) {
  test::MenuWorld m;
  m.menu().PlayButton();
  show(m, kFrostfang);  // two adverts
  EXPECT_TRUE(m.shown(in("Unlock/UnlockWithAdBtn")));
  EXPECT_TRUE(m.shown(in("Unlock/BuyButton")));
  m.selection().UnlockWithAd();
  EXPECT_EQ(m.widget<platform::Text>(in("Unlock/UnlockWithAdBtn/Watched")).text, "1");
  EXPECT_EQ(m.widget<platform::Text>(in("Unlock/UnlockWithAdBtn/Total")).text, "2");
  EXPECT_FLOAT_EQ(m.widget<platform::Image>(in("Unlock/UnlockWithAdBtn/Progress")).fillAmount, 0.5f);
  EXPECT_EQ(m.saved().getInt("Cars1"), 0);
  const long commits = m.saved().commitCount();
  m.selection().UnlockWithAd();
  EXPECT_EQ(m.saved().getInt("Cars1"), 1);
  EXPECT_EQ(m.saved().getInt("AdsToWatch1"), 2) << "the count is kept";
  EXPECT_EQ(m.saved().commitCount(), commits + 1) << "the last advert and the unlock it completes, together";
  EXPECT_FALSE(m.shown(in("Unlock/UnlockWithAdBtn")));
  EXPECT_TRUE(m.shown(in("Unlock/Owned")));
}

// No advert-way card has been shown since the panel was made, so nothing is needed: one advert.
TEST(CreatureSelection, ACoinCreatureShownFirstIsUnlockedByOneAdvert) {
  test::MenuWorld m;
  show(m, kThornhide);  // straight from the first creature, a coin-way one too
  ASSERT_EQ(PlayerSelManager::AdsToWatchNum, 0);
  m.selection().UnlockWithAd();
  EXPECT_EQ(m.saved().getInt("Cars2"), 1);
}

struct LevelWay {
  int unlocked;  // "lvlunlock"
  bool owned;    // the level-10 creature afterwards
};

class UnlockByLevel : public ::testing::TestWithParam<LevelWay> {};

// Reaching the level on the creature's card unlocks it; before that the panel names the level.
TEST_P(UnlockByLevel, TheCreatureIsOwnedOnceItsLevelIsOpen) {
  test::MenuWorld m;
  m.saved().setInt("lvlunlock", GetParam().unlocked);
  m.restart();
  m.menu().PlayButton();
  show(m, kDuskwing);
  EXPECT_EQ(m.saved().getInt("Cars3"), GetParam().owned ? 1 : 0);
  EXPECT_EQ(m.shown(in("Unlock/UnlockWithLevelMsg")), !GetParam().owned);
  EXPECT_EQ(m.shown(in("SelectButton")), GetParam().owned);
  EXPECT_FALSE(m.shown(in("Unlock/BuyButton")));
  EXPECT_FALSE(m.shown(in("Unlock/UnlockWithAdBtn")));
  if (!GetParam().owned) {
    EXPECT_EQ(m.widget<platform::Text>(in("Unlock/UnlockWithLevelMsg/Level")).text, "10");
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, UnlockByLevel, ::testing::Values(LevelWay{9, false}, LevelWay{10, true}, LevelWay{20, true}),
                         [](const auto& p) { return "Unlocked" + std::to_string(p.param.unlocked); });

// Each model roars 1.9 s after it is shown; one stepped past before that never does.
TEST(CreatureSelection, TheShownModelRoarsAfterOnePointNineSeconds) {
  test::MenuWorld m;
  m.menu().PlayButton();
  show(m, kFrostfang);
  auto& frostfang = *m.selection()._Player[kFrostfang]->getComponent<platform::Animator>();
  m.game.run(1.0);
  show(m, kThornhide);
  auto& thornhide = *m.selection()._Player[kThornhide]->getComponent<platform::Animator>();
  m.game.run(1.8);
  EXPECT_FALSE(thornhide.getBool("Roar"));
  m.game.run(0.2);
  EXPECT_TRUE(thornhide.getBool("Roar"));
  show(m, kFrostfang);
  EXPECT_FALSE(thornhide.getBool("Roar")) << "switched off";
  m.game.run(1.0);
  EXPECT_FALSE(frostfang.getBool("Roar")) << "its earlier roar ended when it was switched off";
}

// The creature confirmed in the menu is the one a later run of the game shows and plays.
TEST(CreatureSelection, TheChosenCreatureIsKeptAcrossARestart) {
  test::MenuWorld m;
  m.saved().setInt("Cars2", 1);
  m.menu().PlayButton();
  show(m, kThornhide);
  m.menu().nextButton();
  EXPECT_EQ(PlayerSelManager::selectedPlayer, kThornhide);
  EXPECT_EQ(m.saved().getInt("SelectedPlayer"), kThornhide);
  m.restart();
  EXPECT_EQ(PlayerSelManager::selectedPlayer, kThornhide);
  EXPECT_EQ(m.selection().SelectedPlayerNum, kThornhide);
  EXPECT_TRUE(m.at("MenuStage/AllMenuAnimals/Thornhide").activeSelf());
}

TEST(CreatureSelection, BuyingLogsTheCreaturesNameAndIndex) {
  test::MenuWorld m;
  auto* sdk = m.game.world->service<platform::analytics::LocalAnalytics>();
  if (sdk == nullptr) {
    sdk = &m.game.world->addService<platform::analytics::LocalAnalytics>(m.game.data.path(), m.game.world->settings());
  }
  sdk->obtainDefaultInstance();
  m.menu().PlayButton();
  show(m, kThornhide);
  m.saved().setInt("Coins", 5000);
  m.selection().Buy();
  m.selection().BuyConform();
  show(m, kFrostfang);
  m.selection().UnlockWithAd();
  m.selection().UnlockWithAd();
  m.game.run(0.2);
  std::vector<std::string> unlocks;
  std::ifstream log(sdk->file());
  for (std::string line; std::getline(log, line);) {
    const std::string name = line.substr(line.rfind('\t') + 1);
    if (name.rfind("DinoUnlocked", 0) == 0) unlocks.push_back(name);
  }
  EXPECT_EQ(unlocks, (std::vector<std::string>{"DinoUnlockedThornhide2", "DinoUnlockedWithAdFrostfang1"}));
}

}  // namespace
