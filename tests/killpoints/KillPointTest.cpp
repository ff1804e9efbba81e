// Kill points: the real game, killed (SIGKILL: no destructor, no close) right after each commit
// its save store makes during a scripted play, and at random moments of a free-mode run. After
// every kill the save file must pass SQLite's integrity check (the store opens it whole) and
// hold every commit made before the kill, the game must start again with exit 0, and no coin may be paid twice.
//
// The game is a test build (EMBERWING_KILL_POINTS): its store appends each commit to the file
// named by EMBERWING_COMMIT_LOG ("<n> <key>=<kind>:<value> ...") and kills itself after commit
// EMBERWING_KILL_AFTER_COMMIT. A new scripted play is one more row of kScenarios: its command
// line (--press clicks the buttons a player would, --input-script flies), the save the player
// brings to it, what every kill must leave, and what the save must hold once it has been
// played again after the kill.
//
// EMBERWING_RANDOM_KILLS sets how many random kills the free-mode run takes (default 20;
// tools/kill-points.sh runs 200).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kStartingGrant = 500;  // _CoinDefaultValue of the wallets in content/scenes

// The save file as the next start finds it: the game's store opened on it, which checks it
// whole (SQLite's integrity check) and would keep a damaged file aside.
struct SavedFile {
  bool whole = false;  // opened as it was: not damaged, not kept aside
  std::map<std::string, std::string> values;  // the keys asked for: "int:5", "float:0.500000", "string:3bytes"
  std::vector<std::string> commits;  // the commit log's lines of the run that left it
};

// How many of the run's commits hold `change` ("spinPrizeOwed=deleted", say).
int commitsWith(const SavedFile& save, const std::string& change) {
  int n = 0;
  for (const std::string& line : save.commits) n += line.find(' ' + change) != std::string::npos ? 1 : 0;
  return n;
}

// What the store holds at each key, in the commit log's notation; kinds are taken from `kinds`
// (a key's last logged value), or read as ints.
SavedFile readSave(const fs::path& dataDir, const std::map<std::string, std::string>& kinds,
                   const std::vector<std::string>& alsoInts = {}) {
  SavedFile out;
  const platform::KeyValueStore store(dataDir);
  out.whole = store.persistent() && store.keptAsidePath().empty();
  auto read = [&](const std::string& key, const std::string& kind) {
    if (!store.hasKey(key)) return;
    if (kind.rfind("float:", 0) == 0) {
      out.values[key] = "float:" + std::to_string(store.getFloat(key));
    } else if (kind.rfind("string:", 0) == 0) {
      out.values[key] = "string:" + std::to_string(store.getString(key).size()) + "bytes";
    } else {
      out.values[key] = "int:" + std::to_string(store.getInt(key));
    }
  };
  for (const auto& [key, value] : kinds) read(key, value);
  for (const std::string& key : alsoInts) read(key, "int:");
  return out;
}

int intValue(const SavedFile& save, const std::string& key, int missing = -1) {
  auto it = save.values.find(key);
  return it == save.values.end() || it->second.rfind("int:", 0) != 0 ? missing : std::stoi(it->second.substr(4));
}

// The keys the scenarios' expectations read.
const std::vector<std::string> kCheckedKeys = {"Coins",       "firstTimeUpdate", "ModeToPlay", "SelectedPlayer",
                                               "Cars0",       "Cars1",           "lvlunlock",  "hasFreeSpin",
                                               "spinPrizeOwed", "firstTime",     "SelectedAvatar"};

// The commit log: commit numbers in order, and the values every logged commit left.
struct CommitLog {
  int commits = 0;
  std::map<std::string, std::string> values;
};

std::vector<std::string> logLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number of the first commit of a log that writes `key`, or 0.
int firstCommitWriting(const std::vector<std::string>& log, const std::string& key) {
  for (const std::string& line : log) {
    if (line.find(' ' + key + '=') != std::string::npos) return std::stoi(line);
  }
  return 0;
}

CommitLog readLog(const fs::path& file) {
  CommitLog log;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    words >> log.commits;
    std::string change;
    while (words >> change) {
      const size_t eq = change.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = change.substr(0, eq);
      const std::string value = change.substr(eq + 1);
      if (value == "deleted") log.values.erase(key);
      else log.values[key] = value;
    }
  }
  return log;
}

struct Outcome {
  bool killed = false;  // ended by SIGKILL
  int exitCode = -1;
};

// Runs the game on a data folder; killAfterCommit 0: no kill point. killAfterSeconds > 0: the
// harness kills it then (a random moment).
Outcome runGame(const std::vector<std::string>& args, const fs::path& dataDir, const fs::path& log, int killAfterCommit,
                double killAfterSeconds = 0) {
  std::vector<std::string> argv = {EMBERWING_GAME, "--headless", "--fast", "--data-dir", dataDir.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("EMBERWING_", 0) != 0) env.push_back(v);
  }
  env.push_back("EMBERWING_COMMIT_LOG=" + log.string());
  if (killAfterCommit > 0) env.push_back("EMBERWING_KILL_AFTER_COMMIT=" + std::to_string(killAfterCommit));
  std::vector<char*> cargs, cenv;
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (dataDir.parent_path() / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t child = 0;
  Outcome out;
  if (posix_spawn(&child, cargs[0], &files, nullptr, cargs.data(), cenv.data()) != 0) return out;
  posix_spawn_file_actions_destroy(&files);
  if (killAfterSeconds > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(killAfterSeconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (::waitpid(child, &status, WNOHANG) == child) {
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A scripted play: its command line, and what the save holds once it has been played to its
// end (after any kill, played again from the start).
struct Scenario {
  const char* name;
  std::vector<std::string> args;
  std::function<void(const SavedFile&)> whenPlayed;
  // The save the player brings to the play (a player who has reached a level, say).
  std::map<std::string, int> savedBefore = {};
  // What every kill must leave in the file (before the game is started again), beside what the
  // whole play left (`played`, with no kill).
  std::function<void(const SavedFile& killed, const SavedFile& played)> whenKilled = {};
  // What the play after a kill must leave. Unset: whenPlayed holds then too.
  std::function<void(const SavedFile& killed, const SavedFile& again, const SavedFile& played)> whenPlayedAgain = {};
  // Kills start at the first commit that writes this key: the commits before it are those of a
  // start, which the rows above kill already. Unset: every commit.
  const char* killFrom = nullptr;
};

// A folder holding the save the scenario brings, and the navigation cache of an earlier run (so
// that a run of the game scene does not bake its navigation again).
void prepare(const Scenario& scenario, const fs::path& dataDir, const fs::path& cacheFrom = {}) {
  fs::create_directories(dataDir);
  if (!cacheFrom.empty() && fs::exists(cacheFrom / "navcache")) {
    fs::copy(cacheFrom / "navcache", dataDir / "navcache", fs::copy_options::recursive);
  }
  if (scenario.savedBefore.empty()) return;
  platform::KeyValueStore store(dataDir);
  for (const auto& [key, value] : scenario.savedBefore) store.setInt(key, value);
}

void grantPaidOnce(const SavedFile& save) {
  EXPECT_EQ(intValue(save, "Coins"), kStartingGrant) << "the starting grant, paid exactly once";
  EXPECT_EQ(intValue(save, "firstTimeUpdate"), 1);
}

// Level 3 won: 300 coins (100 × the level) and the time bonus the scripted flight leaves (the
// same every run on its seed), doubled or tripled after the advert.
constexpr int kLevel3Base = 300;
constexpr int kCoinsBeforeLevel3 = kStartingGrant;

// The coins the level paid, counted from the balance the player brought.
int level3Winnings(const SavedFile& save) { return intValue(save, "Coins") - kCoinsBeforeLevel3; }

const Scenario kScenarios[] = {
    // The splash screen, then the menu, whose profile saves the avatar with "firstTime".
    {.name = "FirstStart",
     .args = {"--game-seconds", "3"},
     .whenPlayed =
         [](const SavedFile& save) {
           grantPaidOnce(save);
           EXPECT_EQ(intValue(save, "firstTime"), 2);
           EXPECT_EQ(intValue(save, "SelectedAvatar"), 0);
           EXPECT_EQ(commitsWith(save, "firstTime=int:2"), 1);
           for (const std::string& line : save.commits) {
             if (line.find(" firstTime=") != std::string::npos) {
               EXPECT_NE(line.find(" SelectedAvatar="), std::string::npos) << "one commit: " << line;
             }
           }
         },
     .whenKilled =
         [](const SavedFile& killed, const SavedFile&) {
           EXPECT_EQ(killed.values.count("firstTime"), killed.values.count("SelectedAvatar"))
               << "the first run's profile is saved whole or not at all";
         },
     .whenPlayedAgain =
         [](const SavedFile&, const SavedFile& again, const SavedFile&) {
           grantPaidOnce(again);
           EXPECT_EQ(intValue(again, "firstTime"), 2);
           EXPECT_EQ(intValue(again, "SelectedAvatar"), 0);
         }},
    {"FreeModeStart", {"--mode", "free", "--creature", "0", "--game-seconds", "1"}, [](const SavedFile& save) {
       grantPaidOnce(save);
       EXPECT_EQ(intValue(save, "ModeToPlay"), 1);
       EXPECT_EQ(intValue(save, "SelectedPlayer"), 0);
     }},
    // The starting grant spent on the second creature (500 coins) on the selection screen.
    {"BuyCreature",
     {"--scene", "1", "--game-seconds", "4", "--press", "Canvas/MainMenuPanel/PlayButton", "--press",
      "Canvas/PlayerSelectionPanel/NextButton", "--press", "Canvas/PlayerSelectionPanel/Unlock/BuyButton", "--press",
      "Canvas/PlayerSelectionPanel/ConformPanel/Window/ConfirmButton"},
     [](const SavedFile& save) {
       EXPECT_EQ(intValue(save, "firstTimeUpdate"), 1);
       EXPECT_EQ(intValue(save, "Coins"), 0) << "the grant, paid once, spent once";
       EXPECT_EQ(intValue(save, "Cars1"), 1) << "and the creature it bought";
       EXPECT_EQ(intValue(save, "Cars0"), 1) << "the first creature, owned from the first visit";
     }},
    // Level 3 flown to its tower and won, and the reward multiplied after the rewarded advert of
    // the multiplier button on show, by a player who had reached level 3.
    {.name = "WinLevelWithMultiplier",
     .args = {"--mode", "career", "--level", "3", "--creature", "0", "--seed", "3", "--input-script",
              EMBERWING_KILLPOINT_DIR "/win_level3_doubled.input.json", "--game-seconds", "30"},
     .whenPlayed =
         [](const SavedFile& save) {
           EXPECT_EQ(intValue(save, "lvlunlock"), 4);
           const int won = level3Winnings(save);
           EXPECT_GE(won, 2 * kLevel3Base) << "the reward and its multiple";
           EXPECT_TRUE(won % 2 == 0 || won % 3 == 0) << won;
         },
     .savedBefore = {{"Coins", kCoinsBeforeLevel3}, {"firstTimeUpdate", 1}, {"lvlunlock", 3}},
     .whenKilled =
         [](const SavedFile& killed, const SavedFile& played) {
           // "lvlunlock" and the reward move together: nothing of the win, the reward, or its multiple.
           const int won = level3Winnings(killed), whole = level3Winnings(played);
           if (intValue(killed, "lvlunlock") == 3) {
             EXPECT_EQ(won, 0) << "a reward paid with the next level still closed";
           } else {
             EXPECT_EQ(intValue(killed, "lvlunlock"), 4);
             EXPECT_TRUE(won == whole || won * 2 == whole || won * 3 == whole)
                 << "the next level opened with " << won << " of the " << whole << " coins";
           }
         },
     .whenPlayedAgain =
         [](const SavedFile& killed, const SavedFile& again, const SavedFile& played) {
           // Won again: the level opened once, the win paid in full once more.
           EXPECT_EQ(intValue(again, "lvlunlock"), 4);
           EXPECT_EQ(intValue(again, "Coins") - intValue(killed, "Coins"), level3Winnings(played));
         },
     .killFrom = "Coins"},  // the reward: the grant is in the save the player brings
    // The first run's free spin on the menu's prize wheel, played to the prize panel. A spin
    // saves its drawn slot as owed with its cost ("spinPrizeOwed=int:"), and clears it with the
    // prize ("spinPrizeOwed=deleted"): every spin is paid once, then or at the next start. (The
    // play again may spin once more: its frames' clock can read earlier than the free spin
    // used, and a clock set back offers the free spin at once.)
    {.name = "PrizeOfTheFreeSpin",
     .args = {"--scene", "1", "--seed", "5", "--game-seconds", "16", "--press", "Canvas/MainMenuPanel/PrizeWheelButton",
              "--press", "PrizeWheel/SpinPanel/Card/FreeSpinBtn"},
     .whenPlayed =
         [](const SavedFile& save) {
           EXPECT_EQ(commitsWith(save, "spinPrizeOwed=int:"), 1) << "one spin";
           EXPECT_EQ(commitsWith(save, "spinPrizeOwed=deleted"), 1) << "and its prize paid";
           EXPECT_EQ(save.values.count("spinPrizeOwed"), 0u);
           const bool freeSpinWon = intValue(save, "hasFreeSpin") == 1;
           EXPECT_TRUE(freeSpinWon ? intValue(save, "Coins") >= kStartingGrant : intValue(save, "Coins") > kStartingGrant)
               << "a prize: coins, or the next free spin";
         },
     .whenKilled =
         [](const SavedFile& killed, const SavedFile&) {
           const int spins = commitsWith(killed, "spinPrizeOwed=int:");
           const int owed = static_cast<int>(killed.values.count("spinPrizeOwed"));
           EXPECT_EQ(commitsWith(killed, "spinPrizeOwed=deleted") + owed, spins) << "each spin's prize paid or owed, once";
           EXPECT_EQ(commitsWith(killed, "hasFreeSpin=int:0"), spins) << "the free spin used only with the prize it drew";
         },
     .whenPlayedAgain =
         [](const SavedFile& killed, const SavedFile& again, const SavedFile&) {
           const int owedBefore = static_cast<int>(killed.values.count("spinPrizeOwed"));
           EXPECT_EQ(commitsWith(again, "spinPrizeOwed=deleted"), commitsWith(again, "spinPrizeOwed=int:") + owedBefore)
               << "the prize a kill left owed, and each spin of the play again, paid once";
           EXPECT_EQ(again.values.count("spinPrizeOwed"), 0u);
           EXPECT_GE(intValue(again, "Coins"), intValue(killed, "Coins"));
         },
     .killFrom = "hasFreeSpin"},
};

class KillPoint : public ::testing::TestWithParam<Scenario> {};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

TEST_P(KillPoint, EveryCommitOfTheScriptedPlaySurvivesAKillRightAfterIt) {
  const Scenario& scenario = GetParam();
  // The whole play once, to count its commits.
  test::TempDir first;
  prepare(scenario, first / "data");
  const Outcome whole = runGame(scenario.args, first / "data", first / "log", 0);
  ASSERT_EQ(whole.exitCode, 0) << test::readFile(first / "stderr.txt");
  const int commits = readLog(first / "log").commits;
  SavedFile played = readSave(first / "data", {}, kCheckedKeys);
  played.commits = logLines(first / "log");
  scenario.whenPlayed(played);
  ASSERT_GT(commits, 0) << "the play commits nothing: is the game a test build (EMBERWING_KILL_POINTS)?";
  const int from = scenario.killFrom != nullptr ? firstCommitWriting(played.commits, scenario.killFrom) : 1;
  ASSERT_GT(from, 0) << "no commit of the play writes " << scenario.killFrom;
  for (int n = from; n <= commits; ++n) {
    SCOPED_TRACE("killed after commit " + std::to_string(n) + " of " + std::to_string(commits));
    test::TempDir dir;
    prepare(scenario, dir / "data", first / "data");
    const Outcome killed = runGame(scenario.args, dir / "data", dir / "log", n);
    ASSERT_TRUE(killed.killed) << "the game was not killed: " << test::readFile(dir / "stderr.txt");
    const CommitLog log = readLog(dir / "log");
    ASSERT_EQ(log.commits, n);
    const SavedFile save = readSave(dir / "data", log.values);
    ASSERT_TRUE(save.whole) << "the save file was damaged by the kill";
    for (const auto& [key, value] : log.values) {
      auto it = save.values.find(key);
      ASSERT_TRUE(it != save.values.end()) << "commit lost: " << key << "=" << value;
      EXPECT_EQ(it->second, value) << key;
    }
    SavedFile left = readSave(dir / "data", {}, kCheckedKeys);
    left.commits = logLines(dir / "log");
    if (scenario.whenKilled) scenario.whenKilled(left, played);
    // The next start plays on from the file as it was left.
    const Outcome again = runGame(scenario.args, dir / "data", dir / "log-again", 0);
    ASSERT_EQ(again.exitCode, 0) << test::readFile(dir / "stderr.txt");
    SavedFile replayed = readSave(dir / "data", {}, kCheckedKeys);
    replayed.commits = logLines(dir / "log-again");
    EXPECT_TRUE(replayed.whole);
    if (scenario.whenPlayedAgain) scenario.whenPlayedAgain(left, replayed, played);
    else scenario.whenPlayed(replayed);
  }
}

INSTANTIATE_TEST_SUITE_P(Plays, KillPoint, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

TEST(KillPoint, AFreeModeRunKilledAtRandomMomentsLosesNothingAndPaysNothingTwice) {
  const char* count = std::getenv("EMBERWING_RANDOM_KILLS");
  const int kills = count != nullptr ? std::atoi(count) : 20;
  std::mt19937 rng(std::random_device{}());
  std::uniform_real_distribution<double> moment(0.05, 2.5);  // real seconds into the run
  const std::vector<std::string> args = {"--mode", "free", "--creature", "0", "--game-seconds", "30"};
  test::TempDir dir;  // one save through all the kills, as a player's would be
  for (int k = 0; k < kills; ++k) {
    const double at = moment(rng);
    SCOPED_TRACE("kill " + std::to_string(k) + " at " + std::to_string(at) + " s");
    const Outcome killed = runGame(args, dir / "data", dir / "log", 0, at);
    ASSERT_TRUE(killed.killed || killed.exitCode == 0) << test::readFile(dir / "stderr.txt");
    const CommitLog log = readLog(dir / "log");
    const SavedFile save = readSave(dir / "data", log.values, kCheckedKeys);
    ASSERT_TRUE(save.whole) << "the save file was damaged by the kill";
    if (log.values.count("firstTimeUpdate") != 0) {
      EXPECT_EQ(intValue(save, "Coins"), kStartingGrant) << "the grant, once";
      EXPECT_EQ(intValue(save, "firstTimeUpdate"), 1);
    } else {
      EXPECT_TRUE(intValue(save, "Coins", 0) == 0 || intValue(save, "Coins") == kStartingGrant)
          << "coins and the grant's flag move together";
      EXPECT_EQ(intValue(save, "firstTimeUpdate", 0) == 1, intValue(save, "Coins", 0) == kStartingGrant);
    }
  }
  // And the game starts on it normally.
  const Outcome last = runGame({"--game-seconds", "0.5"}, dir / "data", dir / "log", 0);
  EXPECT_EQ(last.exitCode, 0) << test::readFile(dir / "stderr.txt");
  grantPaidOnce(readSave(dir / "data", {}, kCheckedKeys));
}

}  // namespace
