// The free-spin timer of the prize wheel: a free spin on the first run, the countdown on its two
// labels, the next free spin one interval after the last across a restart of the program with
// the clock moved, an extra free spin from an advert, and saved times that are later than now or
// not times at all.

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <optional>
#include <stdexcept>

#include "game/GameWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/LocalClock.h"
#include "platform/ui/Widgets.h"
#include "rewards/LabelPulse.h"
#include "rewards/RewardAdPanels.h"
#include "rewards/SpinManager.h"
#include "rewards/SpinWheel.h"
#include "support/TempDir.h"

namespace {

using platform::LocalClock;

constexpr double kFrame = 1.0 / 60;
constexpr float kOneDayMs = 86'400'000;
constexpr std::uint64_t kSecond = LocalClock::kTicksPerSecond;
// 23 December 2026, 10:00 local time.
const std::uint64_t kTen = LocalClock::ticksOf({2026, 12, 23, 10, 0, 0, 0});

// One run of the program on the menu scene, with the clock pinned and a free spin every day.
struct MenuRun {
  MenuRun(const std::filesystem::path& data, std::uint64_t now) {
    game::WorldOptions options;
    options.contentDir = EMBERWING_CONTENT_DIR;
    options.dataDir = data;
    world = game::buildWorld(options);
    setClock(now);
    loaded = world->scenes().loadScene(game::kMenuScene);
    if (loaded) manager().TimeToOpen = kOneDayMs;
  }
  void setClock(std::uint64_t ticks) { world->service<LocalClock>()->pin(ticks); }
  [[nodiscard]] SpinManager& manager() const {
    platform::GameObject* wheel = world->find("PrizeWheel");
    SpinManager* m = wheel != nullptr ? wheel->getComponent<SpinManager>() : nullptr;
    if (m == nullptr) throw std::runtime_error("the menu has no prize wheel");
    return *m;
  }
  [[nodiscard]] platform::KeyValueStore& saved() const { return platform::KeyValueStore::of(*world); }
  // A few frames: the panel's start-up and at least one physics step.
  void step() {
    for (int i = 0; i < 3; ++i) world->runFrame(kFrame);
  }
  [[nodiscard]] bool freeSpinOffered() const {
    const SpinManager& m = manager();
    return shown(m.FreeSpinBtn) && !shown(m.SpinBtn) && !shown(m.AdSpinBtn);
  }
  static bool shown(const platform::Ref<platform::GameObject>& object) { return object && object->activeSelf(); }

  std::unique_ptr<platform::World> world;
  bool loaded = false;
};

TEST(SpinTimer, TheFirstRunOffersAFreeSpinAtOnce) {
  test::TempDir data;
  MenuRun run(data.path(), kTen);
  ASSERT_TRUE(run.loaded);
  run.step();
  EXPECT_EQ(run.saved().getInt(SpinManager::kHasFreeSpinKey, 0), 1);
  EXPECT_EQ(run.saved().getString(SpinManager::kLastFreeSpinKey), std::to_string(kTen));
  EXPECT_EQ(run.manager().lastFreeSpinUsed, kTen);
  EXPECT_TRUE(run.freeSpinOffered());
  EXPECT_EQ(run.manager().MainTimeTxt->text, SpinManager::kSpinNow);
  EXPECT_EQ(run.manager().MainTimeTxt->color, glm::vec4(0, 1, 0, 1));
  EXPECT_TRUE(run.manager().TimeAnimator->enabled());
}

// A free spin used at 10:00 counts down a day, through a restart, and is offered again a day later.
TEST(SpinTimer, TheNextFreeSpinComesADayLaterAcrossARestart) {
  test::TempDir data;
  {
    MenuRun first(data.path(), kTen);
    ASSERT_TRUE(first.loaded);
    first.step();
    first.manager().OpenSpinPanel();
    first.step();
    ASSERT_TRUE(first.freeSpinOffered());
    // Coins only: the wheel's own free-spin prize would grant the next free spin at once.
    first.manager()._spinWheel->prize.assign(8, RG_Reward{});
    first.manager()._spinWheel->initProbaility();
    first.manager().UseFreeSpin();
    EXPECT_EQ(first.saved().getInt(SpinManager::kHasFreeSpinKey, -1), 0);
    EXPECT_EQ(first.saved().getString(SpinManager::kLastFreeSpinKey), std::to_string(kTen));
    first.setClock(kTen + kSecond);
    first.step();
    EXPECT_FALSE(first.freeSpinOffered());
    EXPECT_TRUE(first.manager().SpinBtn->activeSelf() && first.manager().AdSpinBtn->activeSelf());
    EXPECT_EQ(first.manager().timeText->text, "23h 59m 59s");
    EXPECT_EQ(first.manager().MainTimeTxt->text, "23h 59m 59s");
    EXPECT_FALSE(first.manager().TimeAnimator->enabled());
  }
  const std::uint64_t day = 86'400 * kSecond;
  MenuRun second(data.path(), kTen + day - kSecond);
  ASSERT_TRUE(second.loaded);
  second.step();
  EXPECT_EQ(second.manager().lastFreeSpinUsed, kTen);
  EXPECT_FALSE(second.freeSpinOffered());
  EXPECT_EQ(second.manager().timeText->text, "0h 00m 01s");
  // A second past the day (the interval is a float of milliseconds: a day's worth counts in steps of 8).
  second.setClock(kTen + day + kSecond);
  second.step();
  EXPECT_TRUE(second.freeSpinOffered());
  EXPECT_EQ(second.manager().MainTimeTxt->text, SpinManager::kSpinNow);
  EXPECT_EQ(second.manager().timeText->text, "00:00:00");
}

// The game killed while the wheel turned left the free spin used and the drawn slot owed: the
// next start pays that prize once, on the opened panel, and the start after pays nothing.
TEST(SpinTimer, APrizeOwedByAKilledSpinIsPaidOnceAtTheNextStart) {
  test::TempDir data;
  constexpr int kSlot = 5;  // 500 coins on the menu's wheel
  int coins = 0;
  {
    platform::KeyValueStore killed(data.path());
    killed.setInt("firstTimeUpdate", 1);
    killed.setInt("Coins", 40);
    killed.setString(SpinManager::kLastFreeSpinKey, std::to_string(kTen));
    killed.setInt(SpinManager::kHasFreeSpinKey, 0);
    killed.setInt(SpinWheel::kOwedPrizeKey, kSlot);
  }
  {
    MenuRun next(data.path(), kTen + kSecond);
    ASSERT_TRUE(next.loaded);
    next.step();
    const RG_Reward& prize = next.manager()._spinWheel->prize.at(kSlot);
    ASSERT_EQ(prize.prefsValue, "Coins");
    coins = next.saved().getInt("Coins");
    EXPECT_EQ(coins, 40 + prize.value);
    EXPECT_FALSE(next.saved().hasKey(SpinWheel::kOwedPrizeKey));
    EXPECT_TRUE(next.manager().isSpinPanelOpened);
    EXPECT_TRUE(next.world->find("PrizeWheel")->findChild("SpinPanel/RewardPanel")->activeInHierarchy());
    EXPECT_EQ(next.manager()._spinWheel->rewardPaneltext->text, std::to_string(prize.value) + " " + prize._name);
    EXPECT_EQ(next.saved().getInt(SpinManager::kHasFreeSpinKey, -1), 0) << "the free spin stays used";
  }
  MenuRun after(data.path(), kTen + 2 * kSecond);
  ASSERT_TRUE(after.loaded);
  after.step();
  EXPECT_EQ(after.saved().getInt("Coins"), coins) << "paid once";
  EXPECT_FALSE(after.manager().isSpinPanelOpened);
}

// A saved time after now (the device clock set back) is an enormous wait already over.
TEST(SpinTimer, AClockSetBackOffersAFreeSpinAtOnce) {
  test::TempDir data;
  {
    platform::KeyValueStore store(data.path());
    store.setString(SpinManager::kLastFreeSpinKey, std::to_string(kTen + 86'400 * kSecond));
    store.setInt(SpinManager::kHasFreeSpinKey, 0);
  }
  MenuRun run(data.path(), kTen);
  ASSERT_TRUE(run.loaded);
  run.step();
  EXPECT_TRUE(run.freeSpinOffered());
  EXPECT_EQ(run.manager().timeText->text, "00:00:00");
}

// The extra free spin of an advert shows on the next physics step; the countdown label keeps
// its last text.
TEST(SpinTimer, AnAdvertsFreeSpinShowsOnTheNextStep) {
  test::TempDir data;
  {
    platform::KeyValueStore store(data.path());
    store.setString(SpinManager::kLastFreeSpinKey, std::to_string(kTen - 3'600 * kSecond));
    store.setInt(SpinManager::kHasFreeSpinKey, 0);
  }
  MenuRun run(data.path(), kTen);
  ASSERT_TRUE(run.loaded);
  run.step();
  ASSERT_FALSE(run.freeSpinOffered());
  EXPECT_EQ(run.manager().timeText->text, "23h 00m 00s");
  run.world->find("RewardAds")->getComponent<RewardAdPanels>()->CheckAndGiveReward(4);
  run.step();
  EXPECT_TRUE(run.freeSpinOffered());
  EXPECT_EQ(run.manager().timeText->text, "23h 00m 00s");
}

class DamagedSavedTime : public ::testing::TestWithParam<const char*> {};

// A saved time that is not a whole unsigned number never stops the menu: the timer starts again
// as on a first run, with a free spin.
TEST_P(DamagedSavedTime, StartsTheTimerAgainWithAFreeSpin) {
  test::TempDir data;
  {
    platform::KeyValueStore store(data.path());
    store.setString(SpinManager::kLastFreeSpinKey, GetParam());
    store.setInt(SpinManager::kHasFreeSpinKey, 0);
  }
  MenuRun run(data.path(), kTen);
  ASSERT_TRUE(run.loaded);
  ASSERT_NO_THROW(run.step());
  EXPECT_EQ(run.manager().lastFreeSpinUsed, kTen);
  EXPECT_EQ(run.saved().getString(SpinManager::kLastFreeSpinKey), std::to_string(kTen));
  EXPECT_EQ(run.saved().getInt(SpinManager::kHasFreeSpinKey, 0), 1);
  EXPECT_TRUE(run.freeSpinOffered());
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedSavedTime,
                         ::testing::Values("", "abc", "12x", "-5", " 42", "3.5", "18446744073709551616"));

struct Countdown {
  int seconds;
  const char* text;
};
void PrintTo(const Countdown& c, std::ostream* os) { *os << c.seconds << " s"; }
class CountdownText : public ::testing::TestWithParam<Countdown> {};

TEST_P(CountdownText, HoursUnpaddedMinutesAndSecondsInTwoDigits) {
  EXPECT_EQ(SpinManager::countdownText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Seconds, CountdownText,
                         ::testing::Values(Countdown{3725, "1h 02m 05s"}, Countdown{59, "0h 00m 59s"},
                                           Countdown{86'399, "23h 59m 59s"}, Countdown{0, "0h 00m 00s"},
                                           Countdown{360'000, "100h 00m 00s"}));

}  // namespace
