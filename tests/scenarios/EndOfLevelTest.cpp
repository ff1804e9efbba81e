// The countdown and the three end sequences on the real game scene: the display, the ends by
// time, the rewards and their caps, "lvlunlock", the panels with one multiplier button, and the
// multiplier never leaving the wallet below what it held.

#include <gtest/gtest.h>

#include <string>

#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "level/TimeManager.h"
#include "menu/CurrencyManager.h"
#include "menu/MainMenu.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "scenarios/AdvertWorld.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

constexpr int kCareer = 0, kFree = 1;

struct Game : test::GameSceneWorld {
  using test::GameSceneWorld::GameSceneWorld;
  // The scene has started and the level's scripts have run their first steps.
  void begin() {
    EXPECT_TRUE(loaded);
    run(0.1);
  }
  [[nodiscard]] GameUIManager& ui() const { return *GameUIManager::Instance; }
  [[nodiscard]] int coins() const { return CurrencyManager::instance->GetCoins(); }
  [[nodiscard]] platform::KeyValueStore& saved() const { return *world->service<platform::KeyValueStore>(); }
  [[nodiscard]] const std::string& timer() const { return object("HUD/TimerText").getComponent<platform::Text>()->text; }
  [[nodiscard]] int shownRewardButtons() const {
    int shown = 0;
    for (const auto& b : ui().RewardBtns) shown += b->activeSelf() ? 1 : 0;
    return shown;
  }
};

TEST(Countdown, FormatsMinutesAndSeconds) {
  EXPECT_EQ(TimeManager::Format(1200), "20 : 00");
  EXPECT_EQ(TimeManager::Format(599.7f), "09 : 59");
  EXPECT_EQ(TimeManager::Format(65), "01 : 05");
  EXPECT_EQ(TimeManager::Format(0.9f), "00 : 00");
  EXPECT_EQ(TimeManager::Format(3600), "60 : 00");
}

// The first counting frame subtracts before it shows; a level's time is loaded at its start but
// runs only from StartTimer; a pause freezes count and display.
TEST(Countdown, ShowsTheFirstCountedFrameAndFreezesWhilePaused) {
  struct Case {
    int mode;
    int level;
    const char* first;
  };
  for (const Case c : {Case{kFree, 1, "19 : 59"}, Case{kCareer, 3, "02 : 29"}}) {
    Game game(c.mode, c.level, 0);
    game.begin();
    EXPECT_FALSE(TimeManager::IstimeStart);
    if (c.mode == kFree) {
      GameManager::instance->OnfreeModeStartOkButton();
    } else {
      EXPECT_EQ(TimeManager::TotalTime, LevelObjectivesChecker::Instance->LevelTime);
      game.run(1);
      EXPECT_EQ(TimeManager::TotalTime, LevelObjectivesChecker::Instance->LevelTime) << "counts before StartTimer";
      GameManager::instance->StartTimer();
    }
    game.run(test::kFrame);
    EXPECT_EQ(game.timer(), c.first) << c.level;
    game.ui().PauseButton();
    const float left = TimeManager::TotalTime;
    game.run(3);
    EXPECT_EQ(TimeManager::TotalTime, left);
    EXPECT_EQ(game.timer(), c.first);
    game.ui().ResumeButton();
    game.run(1.05);
    EXPECT_NEAR(TimeManager::TotalTime, left - 1.05f, 0.05f);
  }
}

// Time running out ends the level in the frame with a second or less left: the career fails
// (50 coins), free mode shows "TIME's UP"; a count started at one second or less ends at once
// without touching the display.
TEST(Countdown, RunningOutEndsTheCareerLevelOrTheFreeRun) {
  {
    Game game(kCareer, 2, 0);
    game.begin();
    const int before = game.coins();
    TimeManager::TotalTime = 2.5f;
    GameManager::instance->StartTimer();
    game.run(1.4);
    EXPECT_TRUE(TimeManager::IstimeStart);
    game.runUntil([] { return !TimeManager::IstimeStart; }, 1);
    EXPECT_EQ(TimeManager::TotalTime, 0);
    EXPECT_EQ(game.timer(), "00 : 00");
    EXPECT_EQ(game.coins(), before + 50);
    game.run(5.1);
    EXPECT_TRUE(game.object("HUD/LevelFailedPanel").activeSelf());
    EXPECT_EQ(game.ui().LevelFailRewardText->text, "50");
    EXPECT_FALSE(game.object("HUD/JoyStick").activeSelf());
  }
  {
    Game game(kFree, 1, 0);
    game.begin();
    game.object("HUD/TimerText").getComponent<platform::Text>()->text = "untouched";
    TimeManager::TotalTime = 0.5f;
    TimeManager::IstimeStart = true;
    game.run(test::kFrame);
    EXPECT_FALSE(TimeManager::IstimeStart);
    EXPECT_EQ(game.timer(), "untouched");
    game.run(1.1);
    EXPECT_EQ(game.ui().LevelCompleteText->text, "TIME's UP");
  }
}

// Winning level 7 with the scene's base of 100, 37.8 s left and two coins picked up credits
// 700 + 74 + 50; the career cap is 2500; only the highest unlocked level raises "lvlunlock";
// level 20 has no next button.
TEST(SuccessSequence, CreditsTheRewardRaisesTheUnlockOnceAndShowsOneMultiplier) {
  struct Case {
    int level;
    float secondsLeft;
    int pickups;
    int unlockedBefore;
    int reward;
    int unlockedAfter;
    bool next;
  };
  for (const Case c : {Case{7, 37.8f, 2, 7, 824, 8, true}, Case{7, 37.8f, 2, 12, 824, 12, true},
                       Case{19, 600, 20, 19, 2500, 20, true}, Case{20, 10, 0, 20, 2020, 21, false}}) {
    SCOPED_TRACE(c.level);
    Game game(kCareer, c.level, 0);
    game.saved().setInt("lvlunlock", c.unlockedBefore);
    game.begin();
    GameManager::instance->StartTimer();
    for (int i = 0; i < c.pickups; ++i) game.ui().PicUpCoinsAdded();
    TimeManager::TotalTime = c.secondsLeft;
    game.run(test::kFrame);
    const int before = game.coins();
    TimeManager::RemainingTime = c.secondsLeft;  // as the last counted frame left it
    GameManager::instance->IsCompleted = true;
    GameManager::instance->LevelComplete();
    EXPECT_FALSE(TimeManager::IstimeStart);
    EXPECT_FALSE(game.object("HUD/JoyStick").activeSelf());
    EXPECT_TRUE(game.ui().AnimatedCameras[0]->activeSelf());

    game.run(5.4);
    EXPECT_EQ(game.coins(), before);
    EXPECT_EQ(game.saved().getInt("lvlunlock"), c.unlockedBefore);
    const long commits = game.saved().commitCount();
    game.run(0.2);
    EXPECT_EQ(game.coins(), before + c.reward);
    EXPECT_EQ(game.saved().commitCount(), commits + 1) << "the reward and \"lvlunlock\" are one commit";
    EXPECT_EQ(game.ui().TotalRewardText->text, std::to_string(c.reward));
    EXPECT_EQ(game.ui().FixedReward, 100 * c.level);
    EXPECT_EQ(game.saved().getInt("lvlunlock"), c.unlockedAfter);
    EXPECT_FALSE(game.object("HUD/LevelCompletePanel").activeSelf());
    game.run(4);
    EXPECT_TRUE(game.object("HUD/LevelCompletePanel").activeSelf());
    EXPECT_EQ(game.ui().NextLevelButton->activeSelf(), c.next);
    EXPECT_EQ(game.shownRewardButtons(), 1);
    // A second end (a death during the fireworks) changes nothing.
    GameManager::instance->LevelFailed();
    game.run(6);
    EXPECT_FALSE(game.object("HUD/LevelFailedPanel").activeSelf());
    EXPECT_EQ(game.coins(), before + c.reward);
  }
}

// The free-mode result: kills × 100 plus picked-up coins, capped at 3000 and at least 50; its
// headline tells a death from the time running out.
TEST(FreeModeSequence, PaysKillsAndCoinsWithinItsCapAndFloor) {
  struct Case {
    int kills;
    int pickups;
    float secondsLeft;
    int reward;
    const char* headline;
  };
  for (const Case c : {Case{3, 2, 100, 350, "YOU DIED"}, Case{0, 0, 0, 50, "TIME's UP"}, Case{40, 4, 5, 3000, "YOU DIED"}}) {
    SCOPED_TRACE(c.reward);
    Game game(kFree, 1, 0);
    game.begin();
    GameManager::EnemyKilled = c.kills;
    for (int i = 0; i < c.pickups; ++i) game.ui().PicUpCoinsAdded();
    const int before = game.coins();
    TimeManager::TotalTime = c.secondsLeft;
    game.ui().FreeMCompletePanel();
    game.run(1.05);
    EXPECT_EQ(game.ui().LevelCompleteText->text, c.headline);
    game.run(4.9);
    EXPECT_EQ(game.coins(), before);
    EXPECT_FALSE(game.object("HUD/FreeModeCompletePanel").activeSelf());
    game.run(0.1);
    EXPECT_TRUE(game.object("HUD/FreeModeCompletePanel").activeSelf());
    EXPECT_EQ(game.coins(), before + c.reward);
    EXPECT_EQ(game.ui().FreeMTotalReward->text, std::to_string(c.reward));
    EXPECT_EQ(game.shownRewardButtons(), 1);
  }
}

// After a failure the panel shows 50; ×3 pays the difference at once, so the wallet never holds
// less than before, changes all three labels to 150 two seconds later and hides the buttons.
TEST(RewardMultiplier, PaysTheDifferenceAtOnceAndRelabelsAfterTwoSeconds) {
  Game game(kCareer, 4, 0);
  game.begin();
  const int beforeLevel = game.coins();
  GameManager::instance->LevelFailed();
  game.run(5.1);
  ASSERT_EQ(game.shownRewardButtons(), 1);
  EXPECT_EQ(game.coins(), beforeLevel + 50);
  for (const auto& b : game.ui().RewardBtns) {
    if (!b->activeSelf()) continue;
    // The shown button is the one a player presses.
    game.ui().RewardMultiplier(3);
  }
  EXPECT_EQ(game.shownRewardButtons(), 0);
  EXPECT_EQ(game.coins(), beforeLevel + 150);
  double t = 0;
  while (t < 1.9) {
    EXPECT_GE(game.coins(), beforeLevel + 50);
    game.run(test::kFrame);
    t += test::kFrame;
  }
  EXPECT_EQ(game.ui().LevelFailRewardText->text, "50");
  game.run(0.2);
  for (auto* label : {game.ui().TotalRewardText.get(), game.ui().LevelFailRewardText.get(),
                      game.ui().FreeMTotalReward.get()}) {
    EXPECT_EQ(label->text, "150");
  }
  EXPECT_EQ(game.coins(), beforeLevel + 150);
}

// Which of the first two buttons shows is random, and both are offered over a few runs (the game
// scene loaded again in one world, as a restart does).
TEST(RewardMultiplier, EachPanelOffersOneOfTheFirstTwoButtons) {
  bool seen[2] = {false, false};
  Game game(kCareer, 2, 0);
  for (int run = 0; run < 8; ++run) {
    game.world->random().seed(static_cast<std::uint64_t>(run));
    ASSERT_TRUE(game.world->scenes().loadScene(game::kGameScene));
    game.begin();
    GameManager::instance->LevelFailed();
    game.run(5.1);
    ASSERT_EQ(game.shownRewardButtons(), 1);
    for (int i = 0; i < 2; ++i) seen[i] = seen[i] || game.ui().RewardBtns[static_cast<size_t>(i)]->activeSelf();
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

// The panel's button asks for a rewarded advert; watched to its end, it pays the multiple of the
// failure's 50 (the first button doubles, the second triples).
TEST(RewardMultiplier, TheShownButtonPaysTheMultipleAfterItsAdvert) {
  test::AdvertWorld w(game::kGameScene);
  ASSERT_TRUE(w.started());
  GameUIManager& ui = *GameUIManager::Instance;
  const int beforeLevel = CurrencyManager::instance->GetCoins();
  GameManager::instance->LevelFailed();
  w.game.run(5.1);
  int shown = -1;
  for (size_t i = 0; i < ui.RewardBtns.size(); ++i) {
    if (ui.RewardBtns[i]->activeSelf()) shown = static_cast<int>(i);
  }
  ASSERT_GE(shown, 0);
  const int multiplier = shown + 2;
  ASSERT_TRUE(ui.RewardBtns[static_cast<size_t>(shown)]->getComponent<platform::Button>()->press());
  ASSERT_TRUE(w.waitFor([&] { return CurrencyManager::instance->GetCoins() != beforeLevel + 50; }));
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), beforeLevel + 50 * multiplier);
  EXPECT_FALSE(ui.RewardBtns[static_cast<size_t>(shown)]->activeSelf());
  w.game.run(2.1);
  EXPECT_EQ(ui.LevelFailRewardText->text, std::to_string(50 * multiplier));
}

}  // namespace
