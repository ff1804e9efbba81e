// The game killed (SIGKILL) at chosen frames of a won level's end and of its multiplier: the
// reopened save never holds fewer coins than before the level, never the next level opened
// without its reward, and never a reward paid twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/GameWorld.h"
#include "level/GameManager.h"
#include "menu/CurrencyManager.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "scenarios/GameSceneWorld.h"
#include "support/TempDir.h"
#include "ui/GameUIManager.h"

namespace {

constexpr int kLevel = 3;
constexpr int kReward = 300;           // level 3 × the base 100; no time left counted, no coins
constexpr int kMultiplier = 2;
constexpr int kMultiplyAtFrame = 600;  // 10 s into the success sequence: its panel is up
constexpr std::int32_t kBefore = -1;   // the first report carries the balance before the end

struct Report {
  std::int32_t frame;
  std::int32_t value;
};

// The killed game: wins level 3, applies the multiplier, and after every frame waits for the
// word to go on.
[[noreturn]] void playUntilKilled(const std::filesystem::path& data, int out, int in) {
  game::WorldOptions options;
  options.contentDir = EMBERWING_CONTENT_DIR;
  options.dataDir = data;
  auto world = game::buildWorld(options);
  game::applyStart(*world, {.mode = 0, .level = kLevel, .creature = 0});
  platform::KeyValueStore::of(*world).setInt("lvlunlock", kLevel);
  if (!world->scenes().loadScene(game::kGameScene)) ::_exit(1);
  for (int i = 0; i < 6; ++i) world->runFrame(test::kFrame);
  Report report{kBefore, CurrencyManager::instance->GetCoins()};
  if (::write(out, &report, sizeof report) != sizeof report) ::_exit(1);
  GameManager::instance->IsCompleted = true;
  GameManager::instance->LevelComplete();
  for (std::int32_t frame = 0;; ++frame) {
    world->runFrame(test::kFrame);
    if (frame == kMultiplyAtFrame) GameUIManager::Instance->RewardMultiplier(kMultiplier);
    report = {frame, 0};
    char go = 0;
    if (::write(out, &report, sizeof report) != sizeof report || ::read(in, &go, 1) != 1) ::_exit(1);
  }
}

TEST(KilledEndOfLevel, NeverCostsCoinsNorOpensTheNextLevelUnpaid) {
  // Frames around the reward (5.5 s: frame 330), and the multiplier and its 2 s.
  test::TempDir first;  // the first round's folder: its navigation cache spares the others a bake
  for (const int killAt : {329, 330, 600, 601, 700, 721}) {
    SCOPED_TRACE("killed after frame " + std::to_string(killAt));
    test::TempDir data;
    if (std::filesystem::exists(first.path() / "navcache")) {
      std::filesystem::copy(first.path() / "navcache", data.path() / "navcache", std::filesystem::copy_options::recursive);
    }
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(toParent[0]);
      ::close(toChild[1]);
      playUntilKilled(data.path(), toParent[1], toChild[0]);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    Report report{};
    int before = -1;
    bool killed = false;
    while (::read(toParent[0], &report, sizeof report) == sizeof report) {
      if (report.frame == kBefore) before = report.value;
      if (report.frame == killAt) {
        ::kill(child, SIGKILL);
        killed = true;
        break;
      }
      const char go = 1;
      if (report.frame != kBefore && ::write(toChild[1], &go, 1) != 1) break;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(toParent[0]);
    ::close(toChild[1]);
    ASSERT_TRUE(killed) << "the game ended before the chosen frame";
    if (!std::filesystem::exists(first.path() / "navcache") && std::filesystem::exists(data.path() / "navcache")) {
      std::filesystem::copy(data.path() / "navcache", first.path() / "navcache", std::filesystem::copy_options::recursive);
    }
    ASSERT_GE(before, 0);

    platform::KeyValueStore saved(data.path());
    const int coins = saved.getInt("Coins");
    const int unlocked = saved.getInt("lvlunlock");
    EXPECT_GE(coins, before);
    EXPECT_TRUE(coins == before || coins == before + kReward || coins == before + kReward * kMultiplier) << coins - before;
    if (unlocked == kLevel + 1) {
      EXPECT_GE(coins, before + kReward) << "the next level opened without the reward";
    }
    if (killAt > kMultiplyAtFrame) {
      EXPECT_EQ(coins, before + kReward * kMultiplier);
      EXPECT_EQ(unlocked, kLevel + 1);
    }
  }
}

}  // namespace
