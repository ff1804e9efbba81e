// Kill points: the real game, killed (SIGKILL: no destructor, no close) right after each commit
// its save store makes during a scripted play, and at random moments of a free-mode run. After
// every kill the save file must pass SQLite's integrity check and hold every commit made before
// the kill, the game must start again with exit 0, and no coin may be paid twice.
//
// The game is a test build (EMBERWING_KILL_POINTS): its store appends each commit to the file
// named by EMBERWING_COMMIT_LOG ("<n> <key>=<kind>:<value> ...") and kills itself after commit
// EMBERWING_KILL_AFTER_COMMIT. A new scripted play is one more row of kScenarios: its command
// line (--press clicks the buttons a player would) and what the save must hold once it has
// been played again after the kill.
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

#include <sqlite3.h>

#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kStartingGrant = 500;  // _CoinDefaultValue of the wallets in content/scenes

// The save file as SQLite sees it, read without the game's store (which would repair it).
struct SavedFile {
  std::string integrity = "cannot open";
  std::map<std::string, std::string> values;  // key -> "int:5", "float:0.500000", "string:3bytes"
};

SavedFile readSave(const fs::path& file) {
  SavedFile out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  sqlite3_finalize(s);
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      switch (sqlite3_column_int(s, 1)) {
        case 1: out.values[key] = "int:" + std::to_string(sqlite3_column_int64(s, 2)); break;
        case 2: out.values[key] = "float:" + std::to_string(static_cast<float>(sqlite3_column_double(s, 2))); break;
        default: out.values[key] = "string:" + std::to_string(sqlite3_column_bytes(s, 2)) + "bytes"; break;
      }
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

int intValue(const SavedFile& save, const std::string& key, int missing = -1) {
  auto it = save.values.find(key);
  return it == save.values.end() || it->second.rfind("int:", 0) != 0 ? missing : std::stoi(it->second.substr(4));
}

// The commit log: commit numbers in order, and the values every logged commit left.
struct CommitLog {
  int commits = 0;
  std::map<std::string, std::string> values;
};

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
};

void grantPaidOnce(const SavedFile& save) {
  EXPECT_EQ(intValue(save, "Coins"), kStartingGrant) << "the starting grant, paid exactly once";
  EXPECT_EQ(intValue(save, "firstTimeUpdate"), 1);
}

const Scenario kScenarios[] = {
    {"FirstStart", {"--game-seconds", "3"}, grantPaidOnce},  // the splash screen, then the menu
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
};

class KillPoint : public ::testing::TestWithParam<Scenario> {};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

TEST_P(KillPoint, EveryCommitOfTheScriptedPlaySurvivesAKillRightAfterIt) {
  const Scenario& scenario = GetParam();
  // The whole play once, to count its commits.
  int commits = 0;
  {
    test::TempDir dir;
    const Outcome played = runGame(scenario.args, dir / "data", dir / "log", 0);
    ASSERT_EQ(played.exitCode, 0) << test::readFile(dir / "stderr.txt");
    commits = readLog(dir / "log").commits;
    scenario.whenPlayed(readSave(dir / "data" / "prefs.sqlite3"));
  }
  ASSERT_GT(commits, 0) << "the play commits nothing: is the game a test build (EMBERWING_KILL_POINTS)?";
  for (int n = 1; n <= commits; ++n) {
    SCOPED_TRACE("killed after commit " + std::to_string(n) + " of " + std::to_string(commits));
    test::TempDir dir;
    const Outcome killed = runGame(scenario.args, dir / "data", dir / "log", n);
    ASSERT_TRUE(killed.killed) << "the game was not killed: " << test::readFile(dir / "stderr.txt");
    const CommitLog log = readLog(dir / "log");
    ASSERT_EQ(log.commits, n);
    const SavedFile save = readSave(dir / "data" / "prefs.sqlite3");
    ASSERT_EQ(save.integrity, "ok");
    for (const auto& [key, value] : log.values) {
      auto it = save.values.find(key);
      ASSERT_TRUE(it != save.values.end()) << "commit lost: " << key << "=" << value;
      EXPECT_EQ(it->second, value) << key;
    }
    // The next start plays on from the file as it was left.
    const Outcome again = runGame(scenario.args, dir / "data", dir / "log-again", 0);
    ASSERT_EQ(again.exitCode, 0) << test::readFile(dir / "stderr.txt");
    const SavedFile replayed = readSave(dir / "data" / "prefs.sqlite3");
    EXPECT_EQ(replayed.integrity, "ok");
    scenario.whenPlayed(replayed);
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
    const SavedFile save = readSave(dir / "data" / "prefs.sqlite3");
    ASSERT_EQ(save.integrity, "ok");
    const CommitLog log = readLog(dir / "log");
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
  grantPaidOnce(readSave(dir / "data" / "prefs.sqlite3"));
}

}  // namespace
