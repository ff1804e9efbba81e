// The prize wheel of the menu: labels from the prize records, the weighted draw, a spin that
// lasts its turns × 1.5 s and stops with the drawn slot under the pointer, ticking once per slot
// border, payment through the saved keys, and no second spin while one turns.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <vector>

#include "menu/CurrencyManager.h"
#include "platform/core/Log.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"
#include "rewards/SpinManager.h"
#include "rewards/SpinWheel.h"
#include "scenarios/GameSceneWorld.h"

namespace {

constexpr const char* kWheel = "PrizeWheel/SpinPanel/Card/Wheel";

struct WheelWorld {
  // The wheel panel open: the wheel starts up with it.
  WheelWorld() : game(0, 1, 0, game::kMenuScene) {
    game.run(0.1);
    game.object("PrizeWheel").getComponent<SpinManager>()->OpenSpinPanel();
    game.run(0.1);
    wheel = game.object(kWheel).getComponent<SpinWheel>();
  }
  [[nodiscard]] platform::KeyValueStore& saved() const { return platform::KeyValueStore::of(*game.world); }
  // Frames until the wheel stops; the seconds it turned.
  double spinToTheEnd() {
    return game.runUntil([&] { return !wheel->spinning; }, 30);
  }

  test::GameSceneWorld game;
  SpinWheel* wheel = nullptr;
};

// Quiet while drawing many times: each draw writes its line.
struct QuietLog {
  QuietLog() { platform::log::logger().set_level(spdlog::level::warn); }
  ~QuietLog() { platform::log::logger().set_level(spdlog::level::info); }
};

TEST(PrizeWheel, SlotsAreLabelledFromTheirPrizes) {
  WheelWorld w;
  ASSERT_NE(w.wheel, nullptr);
  EXPECT_FLOAT_EQ(w.wheel->anglePerItem, 45);
  ASSERT_EQ(w.wheel->prize.size(), 8u);
  for (size_t i = 0; i < w.wheel->prize.size(); ++i) {
    const RG_Reward& r = w.wheel->prize[i];
    const std::string expected = r.addValue ? std::to_string(r.value) + " " + r._name : " " + r._name;
    EXPECT_EQ(w.wheel->_rewardTexts[i]->text, expected) << "slot " << i;
    EXPECT_EQ(w.wheel->_rewardSprites[i]->sprite, r._sp) << "slot " << i;
  }
}

struct SlotCount {
  int slots;
  float anglePerItem;
};
void PrintTo(const SlotCount& c, std::ostream* os) { *os << c.slots << " slots"; }
class AnglePerItem : public ::testing::TestWithParam<SlotCount> {};

TEST_P(AnglePerItem, IsAWholeNumberOfDegrees) {
  WheelWorld w;
  w.wheel->prize.assign(static_cast<size_t>(GetParam().slots), RG_Reward{});
  w.wheel->start();
  EXPECT_FLOAT_EQ(w.wheel->anglePerItem, GetParam().anglePerItem);
  EXPECT_EQ(w.wheel->_probabilityList.size(), static_cast<size_t>(GetParam().slots) * 100);
  if (GetParam().slots == 0) {
    w.wheel->Spin(0);
    EXPECT_FALSE(w.wheel->spinning) << "nothing to draw";
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, AnglePerItem,
                         ::testing::Values(SlotCount{8, 45}, SlotCount{7, 51}, SlotCount{0, 0}));

// Pearson's statistic of observed counts against the weights.
double chiSquare(const std::vector<int>& counts, const std::vector<int>& weights) {
  double total = 0, weightSum = 0;
  for (int c : counts) total += c;
  for (int wgt : weights) weightSum += std::max(wgt, 0);
  double chi = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    const double expected = total * std::max(weights[i], 0) / weightSum;
    if (expected == 0) {
      EXPECT_EQ(counts[i], 0) << "slot " << i << " weighs nothing and was drawn";
      continue;
    }
    chi += (counts[i] - expected) * (counts[i] - expected) / expected;
  }
  return chi;
}

struct Weights {
  const char* name;
  std::vector<int> priorities;  // empty: the menu's own prize records
};
void PrintTo(const Weights& c, std::ostream* os) { *os << c.name; }
class WheelDraw : public ::testing::TestWithParam<Weights> {};

TEST_P(WheelDraw, FollowsThePrioritiesOver100000Draws) {
  WheelWorld w;
  std::vector<int> weights;
  if (GetParam().priorities.empty()) {
    for (const RG_Reward& r : w.wheel->prize) weights.push_back(r.priority);
  } else {
    weights = GetParam().priorities;
    w.wheel->prize.assign(weights.size(), RG_Reward{});
    for (size_t i = 0; i < weights.size(); ++i) w.wheel->prize[i].priority = weights[i];
    w.wheel->initProbaility();
  }
  std::vector<int> counts(weights.size(), 0);
  {
    QuietLog quiet;
    for (int n = 0; n < 100000; ++n) ++counts[static_cast<size_t>(w.wheel->GetRewardNumber())];
  }
  int drawable = 0;
  for (int wgt : weights) drawable += wgt > 0 ? 1 : 0;
  // 99.9% of fair draws stay under the bound for (drawable - 1) degrees of freedom (up to 7).
  const double bounds[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52, 22.46, 24.32};
  EXPECT_LT(chiSquare(counts, weights), bounds[drawable - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Priorities, WheelDraw,
    ::testing::Values(Weights{"MenuPrizes", {}}, Weights{"OneSlotThreeTimes", {100, 100, 100, 100, 100, 100, 100, 300}},
                      Weights{"ZeroAndNegativeNeverDrawn", {100, 0, 50, -20, 100}}),
    [](const ::testing::TestParamInfo<Weights>& p) { return std::string(p.param.name); });

TEST(PrizeWheel, FourTurnsToSlotTwoLastSixSecondsAndEndAtNinetyDegrees) {
  WheelWorld w;
  w.wheel->animationCurves = {EasingCurve{3}};
  w.wheel->itemNumber = 2;
  w.wheel->startRoutine(w.wheel->SpinTheWheel(4 * 1.5f, 45.0f * 2 + 4 * 360));
  EXPECT_TRUE(w.wheel->spinning);
  w.game.run(3);
  // Half the time, seven eighths of the turn: 1530 × (1 − 0.5³) = 1338.75 degrees, 258.75 round.
  EXPECT_NEAR(w.wheel->currentAngle(), 258.75f, 1530 * 3 * 0.25f * test::kFrame / 6 + 0.1f);
  const double turned = 3 + w.spinToTheEnd();
  EXPECT_NEAR(turned, 6.0, 1.5 * test::kFrame);
  EXPECT_NEAR(w.wheel->currentAngle(), 90.0f, 0.01f);
}

// The roll of a laid-out element about the screen, degrees clockwise: where its top points.
glm::vec2 laidOutCentre(platform::World& world, platform::GameObject& object) {
  auto& ui = *world.service<platform::UiService>();
  ui.layout(world);
  const platform::UiElement* e = ui.find(object);
  EXPECT_NE(e, nullptr);
  if (e == nullptr) return {};
  const glm::vec3 c = e->turn * glm::vec3(e->screen.center(), 1);
  return {c.x, c.y};
}

TEST(PrizeWheel, ASpinStopsWithTheDrawnSlotUnderThePointerAndTicksAtEachBorder) {
  struct TickCounter : platform::Behaviour {
    int ticks = 0;
    void onTriggerEnter(const platform::Contact& other) override { ticks += other.tag == "SpinSound" ? 1 : 0; }
  };
  WheelWorld w;
  auto& counter = w.game.object("PrizeWheel/SpinPanel/Card/Pointer").addComponent<TickCounter>();
  for (int spin = 0; spin < 4; ++spin) {
    const float from = w.wheel->currentAngle();
    const int ticksBefore = counter.ticks;
    w.wheel->Spin(0);
    ASSERT_TRUE(w.wheel->spinning);
    const float to = w.wheel->anglePerItem * w.wheel->itemNumber + w.wheel->randomTime * 360.0f;
    EXPECT_GE(to - from, w.wheel->randomTime * 360.0f - 360.0f);
    EXPECT_LE(to - from, w.wheel->randomTime * 360.0f + 360.0f);
    const double turned = w.spinToTheEnd();
    EXPECT_NEAR(turned, w.wheel->randomTime * 1.5, 1.5 * test::kFrame);
    EXPECT_NEAR(std::fmod(w.wheel->currentAngle() + 360.0f, 360.0f),
                std::fmod(w.wheel->anglePerItem * w.wheel->itemNumber, 360.0f), 0.01f);
    // The drawn slot's label stands upright above the wheel's centre, under the pointer.
    const glm::vec2 centre = laidOutCentre(*w.game.world, w.game.object(kWheel));
    const glm::vec2 label =
        laidOutCentre(*w.game.world, w.game.object(std::string(kWheel) + "/Slot" + std::to_string(w.wheel->itemNumber) + "/Label"));
    EXPECT_NEAR(label.x, centre.x, 1.0f);
    EXPECT_LT(label.y, centre.y);
    // One tick per slot border that passed the pointer (borders sit half a slot past each slot).
    int borders = 0;
    for (int i = 0; i < 8; ++i) {
      const float border = 45.0f * i + 22.5f;
      borders += static_cast<int>(std::floor((border + to) / 360.0f) - std::floor((border + from) / 360.0f));
    }
    w.game.run(0.05);
    EXPECT_EQ(counter.ticks - ticksBefore, borders) << "spin " << spin;
    ASSERT_TRUE(w.game.object("PrizeWheel/SpinPanel/RewardPanel").activeSelf());
    w.game.object("PrizeWheel/SpinPanel/RewardPanel").setActive(false);
  }
}

struct Payment {
  const char* name;
  RG_Reward prize;
  std::optional<int> storedBefore;  // under the prize's key (the coin key: the wallet's balance)
  int storedAfter;
  const char* panelText;
  const char* logLine;
};
void PrintTo(const Payment& c, std::ostream* os) { *os << c.name; }
class PrizePayment : public ::testing::TestWithParam<Payment> {};

TEST_P(PrizePayment, PaysIntoItsSavedKeyAndShowsThePrize) {
  const Payment& c = GetParam();
  platform::log::ScopedCapture log;
  WheelWorld w;
  int coinEvents = 0;
  const auto token = CurrencyManager::coinsChangedEvent.subscribe([&](const std::string&) { ++coinEvents; });
  if (c.storedBefore) w.saved().setInt(c.prize.prefsValue, *c.storedBefore);
  w.wheel->prize = {RG_Reward{}, c.prize};
  w.wheel->itemNumber = 1;
  w.wheel->GiveReward();
  CurrencyManager::coinsChangedEvent.unsubscribe(token);
  EXPECT_EQ(w.saved().getInt(c.prize.prefsValue, 0), c.storedAfter);
  EXPECT_EQ(coinEvents, c.prize.prefsValue == "Coins" ? 1 : 0) << "coins go through the wallet";
  EXPECT_TRUE(w.game.object("PrizeWheel/SpinPanel/RewardPanel").activeSelf());
  EXPECT_EQ(w.wheel->rewardPaneltext->text, c.panelText);
  EXPECT_EQ(w.wheel->rewardPanelsprite->sprite, c.prize._sp);
  EXPECT_TRUE(log->contains(c.logLine)) << c.logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Prizes, PrizePayment,
    ::testing::Values(
        Payment{"Coins", RG_Reward{"Coins", 500, "prize_coins", true, "Coins", 100}, 300, 800, "500 Coins", "Prize Coins : 800"},
        Payment{"FreeSpinReplaces", RG_Reward{"Free Spin", 1, "prize_freespin", false, "hasFreeSpin", 100}, 5, 1, "Free Spin",
                "Prize hasFreeSpin : 1"},
        Payment{"OtherKeyAdds", RG_Reward{"Gems", 3, "prize_chest", true, "Gems", 100}, 4, 7, "3 Gems", "Prize Gems : 7"},
        Payment{"OtherKeyMissing", RG_Reward{"Gems", 3, "prize_chest", true, "Gems", 100}, std::nullopt, 3, "3 Gems",
                "Prize Gems : 3"}),
    [](const ::testing::TestParamInfo<Payment>& p) { return std::string(p.param.name); });

TEST(PrizeWheel, TwoPressesWhileTurningStartOneSpinAndPayOnce) {
  WheelWorld w;
  CurrencyManager::instance->AddCoins(1000);
  const int coins = CurrencyManager::instance->GetCoins();
  w.wheel->Spin(1);
  const int turns = w.wheel->randomTime;
  const int slot = w.wheel->itemNumber;
  w.game.run(0.5);
  w.wheel->Spin(1);
  w.wheel->Spin(0);
  EXPECT_EQ(w.wheel->randomTime, turns);
  EXPECT_EQ(w.wheel->itemNumber, slot);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins - SpinWheel::kSpinPrice) << "the price is taken once";
  const double turned = w.spinToTheEnd();
  EXPECT_NEAR(turned + 0.5, turns * 1.5, 2 * test::kFrame) << "one spin, not restarted";
}

// A paid spin with less than its price in the wallet does not turn, so no prize is paid for it.
TEST(PrizeWheel, APaidSpinWithTooFewCoinsIsRefused) {
  platform::log::ScopedCapture log;
  WheelWorld w;
  CurrencyManager::instance->SubtractCoins(CurrencyManager::instance->GetCoins() - (SpinWheel::kSpinPrice - 1));
  ASSERT_EQ(CurrencyManager::instance->GetCoins(), SpinWheel::kSpinPrice - 1);
  auto& manager = *w.game.object("PrizeWheel").getComponent<SpinManager>();
  manager.UsePaidSpin();
  EXPECT_FALSE(w.wheel->spinning);
  w.game.run(13);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), SpinWheel::kSpinPrice - 1);
  EXPECT_FALSE(log->contains("Prize "));
  CurrencyManager::instance->AddCoins(1);
  manager.UsePaidSpin();
  EXPECT_TRUE(w.wheel->spinning) << "exactly the price is enough";
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), 0);
}

// Closing the panel while the wheel turns ends the spin at once: the prize drawn is paid once,
// and the wheel takes the next spin.
TEST(PrizeWheel, ClosingThePanelMidSpinPaysOnceAndFreesTheWheel) {
  platform::log::ScopedCapture log;
  WheelWorld w;
  auto& manager = *w.game.object("PrizeWheel").getComponent<SpinManager>();
  w.wheel->prize.assign(8, RG_Reward{"Gems", 1, "prize_chest", true, "Gems", 100});
  w.wheel->start();
  w.wheel->Spin(0);
  w.game.run(1);
  ASSERT_TRUE(w.wheel->spinning);
  manager.CloseSpinPanel();
  EXPECT_FALSE(w.wheel->spinning);
  EXPECT_EQ(w.saved().getInt("Gems", 0), 1);
  EXPECT_NEAR(w.wheel->currentAngle(), std::fmod(45.0f * w.wheel->itemNumber, 360.0f), 0.01f);
  w.game.run(13);
  EXPECT_EQ(w.saved().getInt("Gems", 0), 1) << "paid once";
  manager.OpenSpinPanel();
  w.game.run(0.1);
  w.wheel->Spin(0);
  EXPECT_TRUE(w.wheel->spinning);
}

// A spin's cost and the prize it draws are one commit, the payment and the end of the debt
// another, so a kill at any moment neither takes a cost for nothing nor pays a prize twice.
TEST(PrizeWheel, ASpinsCostAndItsPrizeAreOneCommitAndThePaymentAnother) {
  WheelWorld w;
  auto& manager = *w.game.object("PrizeWheel").getComponent<SpinManager>();
  auto& saved = w.saved();
  w.wheel->prize.assign(8, RG_Reward{"Gems", 2, "prize_chest", true, "Gems", 100});
  w.wheel->initProbaility();
  ASSERT_EQ(saved.getInt(SpinManager::kHasFreeSpinKey, 0), 1) << "the first run's free spin";

  long commits = saved.commitCount();
  manager.UseFreeSpin();
  EXPECT_EQ(saved.commitCount(), commits + 1) << "the free spin used and its prize drawn";
  EXPECT_EQ(saved.getInt(SpinManager::kHasFreeSpinKey, -1), 0);
  EXPECT_EQ(saved.getInt(SpinWheel::kOwedPrizeKey, -1), w.wheel->itemNumber);
  EXPECT_EQ(saved.getInt("Gems", 0), 0) << "paid when the wheel stops";
  // A free spin granted while the wheel turns (an advert's) waits for the wheel.
  saved.setInt(SpinManager::kHasFreeSpinKey, 1);
  commits = saved.commitCount();
  manager.UseFreeSpin();
  EXPECT_EQ(saved.getInt(SpinManager::kHasFreeSpinKey, -1), 1) << "not spent on a spin the wheel refuses";
  EXPECT_EQ(saved.commitCount(), commits);
  w.spinToTheEnd();
  EXPECT_EQ(saved.commitCount(), commits + 1) << "the prize and the end of its debt";
  EXPECT_EQ(saved.getInt("Gems", 0), 2);
  EXPECT_FALSE(saved.hasKey(SpinWheel::kOwedPrizeKey));

  saved.setInt(SpinManager::kHasFreeSpinKey, 0);
  const int coins = CurrencyManager::instance->GetCoins();
  ASSERT_GE(coins, SpinWheel::kSpinPrice);
  commits = saved.commitCount();
  w.wheel->Spin(1);
  EXPECT_EQ(saved.commitCount(), commits + 1) << "the price and the prize drawn";
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins - SpinWheel::kSpinPrice);
  EXPECT_EQ(saved.getInt(SpinWheel::kOwedPrizeKey, -1), w.wheel->itemNumber);
  w.spinToTheEnd();
  EXPECT_EQ(saved.getInt("Gems", 0), 4);
  EXPECT_FALSE(saved.hasKey(SpinWheel::kOwedPrizeKey));
}

TEST(PrizeWheel, ThePaidSpinTakesPressesOnlyWithItsPriceInTheWallet) {
  WheelWorld w;
  auto& manager = *w.game.object("PrizeWheel").getComponent<SpinManager>();
  auto& button = *manager.SpinBtn->getComponent<platform::Button>();
  CurrencyManager::instance->SubtractCoins(CurrencyManager::instance->GetCoins() - 99);
  w.game.run(0.05);
  EXPECT_FALSE(button.interactable);
  CurrencyManager::instance->AddCoins(1);
  w.game.run(0.05);
  EXPECT_TRUE(button.interactable);
}

}  // namespace
