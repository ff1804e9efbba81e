// A game killed in the middle of writing (SIGKILL: no destructor, no close) must leave a save
// file that opens, passes SQLite's integrity check and holds every write the game finished:
// everything before its last explicit save, and, since each write is committed on its own,
// every later write that had returned as well.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::KeyValueStore;

namespace {

constexpr int kRounds = 20;
constexpr int kSaveEvery = 10;  // the writer calls save() after every tenth write

// What the writer reports through the pipe once a call has returned.
struct Report {
  std::int32_t index;  // the write's number
  std::int32_t saved;  // 1: save() returned after this write
};

std::string textOf(int i) { return "text " + std::to_string(i); }

// The killed process: writes numbered values of every type until it dies.
[[noreturn]] void writeUntilKilled(const fs::path& dir, int out) {
  KeyValueStore store(dir);
  for (std::int32_t i = 0;; ++i) {
    switch (i % 3) {
      case 0: store.setInt("Int" + std::to_string(i), i); break;
      case 1: store.setFloat("Float" + std::to_string(i), static_cast<float>(i) * 0.5f); break;
      default: store.setString("Text" + std::to_string(i), textOf(i)); break;
    }
    store.setInt("Coins", i);
    Report report{i, 0};
    if (::write(out, &report, sizeof report) != sizeof report) ::_exit(1);
    if (i % kSaveEvery == kSaveEvery - 1) {
      store.save();
      report.saved = 1;
      if (::write(out, &report, sizeof report) != sizeof report) ::_exit(1);
    }
  }
}

std::string integrityOf(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(KilledWriter, LeavesAWholeStoreHoldingEveryFinishedWrite) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::TempDir dir;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      writeUntilKilled(dir.path(), pipeEnds[1]);
    }
    ::close(pipeEnds[1]);

    // Kill at a different point each round, while the writer is in full flow.
    const int killAfter = 25 + round * 37;
    int lastWritten = -1;
    int lastSaved = -1;
    bool killed = false;
    Report report{};
    while (::read(pipeEnds[0], &report, sizeof report) == sizeof report) {
      if (report.saved != 0) {
        lastSaved = report.index;
      } else {
        lastWritten = report.index;
      }
      if (!killed && lastWritten >= killAfter) {
        ::kill(child, SIGKILL);
        killed = true;  // reports already in the pipe are still read
      }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
    ASSERT_GE(lastSaved, 0);

    const fs::path file = dir / KeyValueStore::kFileName;
    EXPECT_EQ(integrityOf(file), "ok");
    KeyValueStore store(dir.path());
    ASSERT_TRUE(store.persistent());
    EXPECT_FALSE(store.pendingNotice());
    EXPECT_TRUE(store.keptAsidePath().empty());
    for (int i = 0; i <= lastWritten; ++i) {
      switch (i % 3) {
        case 0: ASSERT_EQ(store.getInt("Int" + std::to_string(i), -1), i) << "write " << i; break;
        case 1: ASSERT_EQ(store.getFloat("Float" + std::to_string(i), -1), static_cast<float>(i) * 0.5f); break;
        default: ASSERT_EQ(store.getString("Text" + std::to_string(i)), textOf(i)) << "write " << i; break;
      }
    }
    // The write under way at the kill is either wholly there or not at all.
    const int coins = store.getInt("Coins", -1);
    EXPECT_TRUE(coins == lastWritten || coins == lastWritten + 1) << coins << " after write " << lastWritten;
  }
}

}  // namespace
