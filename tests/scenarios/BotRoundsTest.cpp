// The bot's rounds in one world: a round lost goes on by the failed panel's Restart into a fresh
// game scene, each round's result line counts only its own coins, and the rounds end with the
// lost exit code and the quit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneWorld.h"
#include "game/bot/BotRounds.h"
#include "level/TimeManager.h"

namespace {

// Steers and runs frames until `done` holds or `limit` seconds pass; false on the limit.
template <class F>
bool playUntil(test::GameSceneWorld& w, game::bot::BotRounds& bot, F done, double limit) {
  for (double t = 0; t < limit; t += test::kFrame) {
    if (done()) return true;
    bot.steer(*w.world);
    w.world->runFrame(test::kFrame);
  }
  return done();
}

TEST(BotRounds, ALostRoundRestartsTheLevelAndTheLastRoundQuitsWithTheLostCode) {
  test::GameSceneWorld w(0, 2, 0);
  ASSERT_TRUE(w.loaded);
  game::bot::BotRounds bot(2, false);
  testing::internal::CaptureStdout();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The bot closes the start panel, which starts the countdown; then the time runs out.
    ASSERT_TRUE(playUntil(w, bot, [] { return TimeManager::IstimeStart; }, 20));
    TimeManager::TotalTime = 1.5f;
    ASSERT_TRUE(playUntil(w, bot, [&] { return bot.played() == round; }, 20));
    if (round == 1) {
      EXPECT_FALSE(w.world->quitRequested()) << "a round is left";
      EXPECT_EQ(bot.exitCode(), game::bot::Bot::kLostExit) << "a run cut short here tells of the loss";
      // The failed panel stays up until the Restart's load has replaced the scene.
      ASSERT_TRUE(playUntil(w, bot, [] { return !TimeManager::IstimeStart && TimeManager::TotalTime > 100; }, 30))
          << "the restarted level's countdown loaded";
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(w.world->quitRequested());
  EXPECT_EQ(w.world->exitCode(), game::bot::Bot::kLostExit);
  // A failed level pays 50 coins; the second round counts from its own start, not the first's.
  std::vector<std::string> results;
  for (size_t at = out.find("bot result: "); at != std::string::npos; at = out.find("bot result: ", at + 1)) {
    results.push_back(out.substr(at, out.find('\n', at) - at));
  }
  ASSERT_EQ(results.size(), 2u) << out;
  for (const std::string& r : results) {
    EXPECT_NE(r.find("bot result: level 2 lost in "), std::string::npos) << r;
    EXPECT_NE(r.find(" coins 50,"), std::string::npos) << r;
  }
}

}  // namespace
