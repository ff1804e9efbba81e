// Recorded runs play again to the same end state: the record written and read back, replayed
// in a fresh world (twice in one process, so no state a run leaves behind reaches the next),
// and refused when it was made on other content.

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/DemoFlight.h"
#include "game/GameWorld.h"
#include "game/Recorder.h"
#include "game/Replayer.h"
#include "game/RunRecord.h"
#include "game/bot/Bot.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

namespace {

constexpr double kReplayFrame = 1.0 / 60;

game::WorldOptions optionsIn(const test::TempDir& data, std::uint64_t seed) {
  game::WorldOptions options;
  options.contentDir = EMBERWING_CONTENT_DIR;
  options.dataDir = data.path();
  options.seed = seed;
  options.repeatable = true;
  return options;
}

// A scripted run for `seconds`: the take-off demo (axes, the Return key, the fly button) or the
// autoplay bot (axes and the HUD's buttons, as it plays the level).
template <class Player = game::DemoFlight>
game::RunRecord recordRun(const game::StartChoice& start, double seconds, std::uint64_t seed) {
  test::TempDir data;
  auto world = game::buildWorld(optionsIn(data, seed));
  game::Recorder recorder(*world, EMBERWING_CONTENT_DIR);
  EXPECT_TRUE(game::startRun(*world, start, game::kGameScene));
  recorder.setStart(start, game::kGameScene);
  Player player;
  for (int i = 0; i < static_cast<int>(seconds / kReplayFrame); ++i) {
    player.steer(*world);
    world->runFrame(kReplayFrame);
    recorder.frameRan(kReplayFrame);
  }
  return recorder.finish();
}

TEST(Replay, ARecordedCareerRunReplaysToTheSameStateTwiceInOneProcess) {
  const game::RunRecord made = recordRun({.mode = 0, .level = 1, .creature = 0}, 6, 11);
  ASSERT_TRUE(made.stateHash.has_value());
  bool keyed = false;
  for (const auto& frame : made.frames) keyed = keyed || !frame.events.empty();
  EXPECT_TRUE(keyed) << "the Return key that closes the start panel is part of the record";

  test::TempDir files;
  made.write(files / "run.txt");
  const game::RunRecord read = game::RunRecord::read(files / "run.txt");
  ASSERT_EQ(read.frames.size(), made.frames.size());
  for (int round = 0; round < 2; ++round) {
    test::TempDir data;
    EXPECT_EQ(game::hex(game::replayRun(read, optionsIn(data, 0))), game::hex(*made.stateHash)) << "replay " << round;
  }
}

TEST(Replay, AFreeModeTakeOffReplaysWithTheRecordsSeedNotTheWorldOptions) {
  const game::RunRecord made = recordRun({.mode = 1, .level = std::nullopt, .creature = 0}, 5, 3);
  bool pressed = false;
  for (const auto& frame : made.frames) pressed = pressed || !frame.presses.empty();
  EXPECT_TRUE(pressed) << "the fly button's press is part of the record";
  test::TempDir data;
  EXPECT_EQ(game::hex(game::replayRun(made, optionsIn(data, 99))), game::hex(*made.stateHash));
}

// The recorded save replaces the folder's in one commit: one value the store refuses (a key
// over its limit) leaves the folder's save whole, never half of each.
TEST(Replay, TheRecordedSaveReplacesTheFoldersAllOrNothing) {
  game::RunRecord record;
  record.contentHash = game::contentHash(EMBERWING_CONTENT_DIR);
  record.scene = game::kSplashScene;
  const auto entry = [](std::string key, int value) {
    platform::KeyValueStore::Entry e;
    e.key = std::move(key);
    e.i = value;
    return e;
  };
  record.saves = {entry("Coins", 9), entry(std::string(2000, 'k'), 1), entry("lvlunlock", 7)};
  test::TempDir data;
  {
    platform::KeyValueStore before(data.path());
    before.setInt("Coins", 1234);
    before.setInt("firstTimeUpdate", 1);
  }
  auto world = game::buildWorld(optionsIn(data, 1));
  game::Replayer replay(record, EMBERWING_CONTENT_DIR);
  ASSERT_TRUE(replay.start(*world));
  const auto& saved = platform::KeyValueStore::of(*world);
  EXPECT_EQ(saved.getInt("Coins"), 1234);
  EXPECT_TRUE(saved.hasKey("firstTimeUpdate"));
  EXPECT_FALSE(saved.hasKey("lvlunlock"));

  record.saves.erase(record.saves.begin() + 1);
  test::TempDir again;
  auto next = game::buildWorld(optionsIn(again, 1));
  game::Replayer whole(record, EMBERWING_CONTENT_DIR);
  ASSERT_TRUE(whole.start(*next));
  EXPECT_EQ(platform::KeyValueStore::of(*next).getInt("lvlunlock"), 7);
}

TEST(Replay, ABotsHuntReplaysToTheSameState) {
  // Level 2's hunt: the bot closes the start panel, walks to the goats and claws and burns them.
  const game::RunRecord made = recordRun<game::bot::Bot>({.mode = 0, .level = 2, .creature = 0}, 30, 5);
  std::set<std::string> pressed;
  for (const auto& frame : made.frames) pressed.insert(frame.presses.begin(), frame.presses.end());
  EXPECT_TRUE(pressed.contains("HUD/StartObjectivePanel/OkButton"));
  std::string all;
  for (const auto& p : pressed) all += p + " ";
  EXPECT_TRUE(pressed.contains("HUD/AbilityButtons/AttackButtons/ClawButton") ||
              pressed.contains("HUD/AbilityButtons/AttackButtons/FireButton"))
      << "the bot reached an animal and struck; pressed: " << all;
  test::TempDir data;
  EXPECT_EQ(game::hex(game::replayRun(made, optionsIn(data, 0))), game::hex(*made.stateHash));
}

TEST(Replay, ARecordFromOtherContentIsRefused) {
  game::RunRecord record;
  record.contentHash = game::contentHash(EMBERWING_CONTENT_DIR) ^ 1;
  try {
    game::Replayer replay(record, EMBERWING_CONTENT_DIR);
    FAIL() << "a record of other content was accepted";
  } catch (const game::RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("other content"), std::string::npos) << e.what();
  }
}

TEST(Replay, AFileThatIsNoFinishedRecordNamesItsLine) {
  test::TempDir files;
  const auto write = [&](const std::string& text) {
    std::ofstream(files / "bad.txt") << text;
    try {
      (void)game::RunRecord::read(files / "bad.txt");
    } catch (const game::RecordError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_NE(write("hello\n").find("bad.txt:1: not a run record"), std::string::npos);
  EXPECT_NE(write("emberwing-run 1\nseed x\nframes 1\n").find("bad.txt:2:"), std::string::npos);
  EXPECT_NE(write("emberwing-run 1\n0 key sideways 3\nframes 1\n").find("bad.txt:2:"), std::string::npos);
  EXPECT_NE(write("emberwing-run 1\nseed 4\n").find("not finished"), std::string::npos);
  EXPECT_NE(write("emberwing-run 1\n5 dt 0.01\nframes 2\n").find("past the record"), std::string::npos);
}

}  // namespace
