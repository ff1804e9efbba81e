// Bad input around the save file: damaged files are kept aside and replaced, an unusable data
// folder leaves the game running in memory, and values that cannot be stored are refused.
// Each case logs one clear line and never throws.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::StoreNotice;

namespace {

// A real save file of many pages, closed cleanly.
void writeRealSave(const fs::path& dir) {
  KeyValueStore store(dir);
  for (int i = 0; i < 400; ++i) store.setString("Item" + std::to_string(i), std::string(300, 'a' + i % 26));
  store.setInt("Coins", 900);
}

void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct DamageCase {
  const char* what;
  std::function<void(const fs::path& dir, const fs::path& file)> damage;
};

TEST(BadSaveFile, IsKeptAsideAndReplacedByAFreshStore) {
  const DamageCase cases[] = {
      {"not a database", [](auto&, auto& file) {
         std::ofstream(file, std::ios::binary) << std::string(5000, '\x7f') << "garbage, not a database";
       }},
      {"truncated inside the header", [](auto& dir, auto& file) {
         writeRealSave(dir);
         fs::resize_file(file, 60);
       }},
      {"truncated to half", [](auto& dir, auto& file) {
         writeRealSave(dir);
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"a page scribbled over", [](auto& dir, auto& file) {
         writeRealSave(dir);
         overwrite(file, 4096 * 3, std::string(600, '\xab'));
       }},
      {"someone else's table of the same name", [](auto&, auto& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path file = dir / KeyValueStore::kFileName;
    c.damage(dir.path(), file);
    const std::string damagedBytes = test::readFile(file);

    platform::log::ScopedCapture captured;
    {
      KeyValueStore store(dir.path());
      ASSERT_TRUE(store.persistent());
      EXPECT_EQ(store.path(), file);
      // The damaged file sits beside the new one, byte for byte as it was.
      const fs::path aside = store.keptAsidePath();
      ASSERT_FALSE(aside.empty());
      EXPECT_EQ(aside.parent_path(), dir.path());
      EXPECT_TRUE(test::readFile(aside) == damagedBytes);
      // One line names both files.
      ASSERT_EQ(captured->lines().size(), 1u);
      const std::string line = captured->lines().front();
      EXPECT_NE(line.find(file.string() + "\""), std::string::npos) << line;
      EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
      // The player is told once.
      ASSERT_TRUE(store.pendingNotice());
      EXPECT_EQ(store.pendingNotice()->kind, StoreNotice::Kind::SaveReset);
      EXPECT_NE(store.pendingNotice()->text.find(aside.filename().string()), std::string::npos);
      store.clearNotice();
      EXPECT_FALSE(store.pendingNotice());
      // A fresh store that works.
      EXPECT_FALSE(store.hasKey("Coins"));
      store.setInt("Coins", 5);
    }
    captured->clear();
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("Coins"), 5);
    EXPECT_FALSE(reopened.pendingNotice());
    EXPECT_TRUE(captured->lines().empty());
  }
}

TEST(BadSaveFile, ItsJournalFilesGoAsideWithIt) {
  test::TempDir dir;
  const fs::path file = dir.write(KeyValueStore::kFileName, "not a database at all, just text");
  dir.write(std::string(KeyValueStore::kFileName) + "-wal", "a journal of the damaged file");
  KeyValueStore store(dir.path());
  ASSERT_FALSE(store.keptAsidePath().empty());
  EXPECT_EQ(test::readFile(store.keptAsidePath().string() + "-wal"), "a journal of the damaged file");
  store.setInt("Coins", 1);
  EXPECT_EQ(store.getInt("Coins"), 1);
}

// The folder can be made or written by nobody: below a plain file, or a folder of the kernel's.
struct FolderCase {
  const char* what;
  std::function<fs::path(const test::TempDir&)> folder;
};

TEST(UnusableDataFolder, TheGameRunsInMemoryAndSaysSo) {
  const FolderCase cases[] = {
      {"cannot be created", [](const test::TempDir& d) { return d.write("plain-file", "x") / "emberwing"; }},
      {"cannot be written", [](const test::TempDir& d) {
         if (::geteuid() == 0) return fs::path("/proc/self/fdinfo");  // root may write any mode
         fs::create_directories(d / "locked");
         ::chmod((d / "locked").c_str(), 0555);
         return d / "locked";
       }},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path folder = c.folder(dir);
    platform::log::ScopedCapture captured;
    {
      KeyValueStore store(folder);
      EXPECT_FALSE(store.persistent());
      ASSERT_EQ(captured->lines().size(), 1u);
      EXPECT_NE(captured->lines().front().find("\"" + folder.string() + "\""), std::string::npos)
          << captured->lines().front();
      ASSERT_TRUE(store.pendingNotice());
      EXPECT_EQ(store.pendingNotice()->kind, StoreNotice::Kind::NotPersistent);
      EXPECT_NE(store.pendingNotice()->text.find(folder.string()), std::string::npos);
      // Progress still works for this run.
      store.setInt("Coins", 40);
      store.setString("PlayerName", "Rex");
      store.save();
      EXPECT_EQ(store.getInt("Coins"), 40);
      EXPECT_EQ(store.getString("PlayerName"), "Rex");
    }
    EXPECT_EQ(captured->lines().size(), 1u);  // closing adds nothing
    ::chmod((dir / "locked").c_str(), 0755);
  }
}

// Runs a check as an ordinary user: root may read and write a file whatever its mode.
template <class Check>
void asOrdinaryUser(const fs::path& dir, Check check) {
  if (::geteuid() != 0) {
    check();
    return;
  }
  constexpr uid_t kNobody = 65534;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) ::lchown(entry.path().c_str(), kNobody, kNobody);
  ::chown(dir.c_str(), kNobody, kNobody);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    check();
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check failed as an ordinary user (status " << status << ")";
}

// A save path that is there but is no file the game may use.
struct SavePathCase {
  const char* what;
  std::function<void(const fs::path& file)> make;
  const char* fault;  // what the line and the notice say
  int coins;          // what "Coins" reads as in this run
};

TEST(UnusableSaveFile, TheLineAndTheNoticeNameTheFault) {
  const SavePathCase cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "is a folder, not a file", 0},
      {"a read-only file", [](const fs::path& f) { ::chmod(f.c_str(), 0444); }, "is read-only", 70},
      {"an unreadable file", [](const fs::path& f) { ::chmod(f.c_str(), 0); }, "cannot be read (Permission denied)", 0},
  };
  for (const SavePathCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path file = dir / KeyValueStore::kFileName;
    if (std::string(c.what) != "a folder") {
      KeyValueStore earlier(dir.path());
      earlier.setInt("Coins", 70);
    }
    c.make(file);
    asOrdinaryUser(dir.path(), [&] {
      platform::log::ScopedCapture captured;
      KeyValueStore store(dir.path());
      EXPECT_FALSE(store.persistent());
      ASSERT_EQ(captured->lines().size(), 1u);
      const std::string line = captured->lines().front();
      EXPECT_NE(line.find("\"" + file.string() + "\" " + c.fault), std::string::npos) << line;
      EXPECT_EQ(line.find("data folder"), std::string::npos) << "the folder is fine: " << line;
      ASSERT_TRUE(store.pendingNotice());
      EXPECT_EQ(store.pendingNotice()->kind, StoreNotice::Kind::NotPersistent);
      EXPECT_NE(store.pendingNotice()->text.find(c.fault), std::string::npos) << store.pendingNotice()->text;
      // What the file holds still counts, and this run's progress works in memory.
      EXPECT_EQ(store.getInt("Coins"), c.coins);
      store.setInt("Coins", 90);
      EXPECT_EQ(store.getInt("Coins"), 90);
    });
    ::chmod(file.c_str(), 0644);
  }
}

struct RefusedCase {
  const char* what;
  std::function<void(KeyValueStore&)> write;
};

TEST(UnstorableValue, IsLoggedAndTheKeyKeepsItsValue) {
  const RefusedCase cases[] = {
      {"a huge string", [](auto& s) { s.setString("PlayerName", std::string(KeyValueStore::kMaxStringBytes + 1, 'x')); }},
      {"a huge key", [](auto& s) { s.setInt(std::string(KeyValueStore::kMaxKeyBytes + 1, 'k'), 1); }},
      {"not a number", [](auto& s) { s.setFloat("MusicValue", std::nanf("")); }},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    KeyValueStore store(dir.path());
    store.setString("PlayerName", "Rex");
    store.setFloat("MusicValue", -3.0f);
    platform::log::ScopedCapture captured;
    EXPECT_NO_THROW(c.write(store));
    ASSERT_EQ(captured->lines().size(), 1u);
    EXPECT_NE(captured->lines().front().find("not saved"), std::string::npos) << captured->lines().front();
    EXPECT_EQ(store.getString("PlayerName"), "Rex");
    EXPECT_EQ(store.getFloat("MusicValue"), -3.0f);
  }
}

TEST(UnstorableValue, AWriteTheFileRefusesIsLoggedNotThrown) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  store.setInt("Coins", 10);
  // Another program holds the file's write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  platform::log::ScopedCapture captured;
  EXPECT_NO_THROW(store.setInt("Coins", 20));
  ASSERT_EQ(captured->lines().size(), 1u);
  EXPECT_NE(captured->lines().front().find("\"Coins\""), std::string::npos) << captured->lines().front();
  EXPECT_NE(captured->lines().front().find(store.path().string()), std::string::npos);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(store.getInt("Coins"), 10);
  store.setInt("Coins", 30);  // the store goes on working once the lock is gone
  EXPECT_EQ(store.getInt("Coins"), 30);
}

}  // namespace
