// What the game relies on from its saved values: missing and mistyped keys read as the
// fallback, writes are seen at once, and everything survives closing and reopening the file.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "platform/core/Log.h"
#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

using platform::KeyValueStore;

namespace {

// Every semantic test runs on a store in memory and on one backed by a file.
class StoreSemantics : public ::testing::TestWithParam<bool> {
 protected:
  // With the parameter true the store lives in the fixture's directory, so a second open() in the
  // same test reaches the file the first one wrote. With false each call gives a separate store in
  // memory that starts empty.
  std::unique_ptr<KeyValueStore> open() {
    return GetParam() ? std::make_unique<KeyValueStore>(dir_.path()) : std::make_unique<KeyValueStore>();
  }
  // The fixture outlives the test body, so a store held in a local there is closed before this
  // directory is destroyed.
  test::TempDir dir_;
};

using Value = std::variant<int, float, std::string>;

// One row of the fallback table. Comparing variants compares the held type before the value, so a
// float read has to be matched by 0.0f; a plain 0 would be an int and never equal.
struct ReadCase {
  const char* what;
  // May be left empty. Calling an empty std::function throws, which is why the loop tests it
  // first.
  std::function<void(KeyValueStore&)> before;  // writes made first
  std::function<Value(const KeyValueStore&)> read;
  Value expected;
};

// Nothing is converted between types: an int 3 read as a float gives the fallback 1.5, not 3.0,
// and the string "12" read as an int gives 0, not 12. A mistyped key therefore behaves exactly
// like a missing one, and key names are compared with their case. Without a stated fallback the
// getters give 0, 0.0f and an empty string.
TEST_P(StoreSemantics, MissingOrMistypedKeysReadAsTheFallback) {
  const ReadCase cases[] = {
      {"missing int", {}, [](auto& s) { return Value(s.getInt("Coins")); }, 0},
      {"missing int with fallback", {}, [](auto& s) { return Value(s.getInt("lvlunlock", 1)); }, 1},
      {"missing float", {}, [](auto& s) { return Value(s.getFloat("MusicValue")); }, 0.0f},
      {"missing float with fallback", {}, [](auto& s) { return Value(s.getFloat("MusicValue", -20.5f)); }, -20.5f},
      {"missing string", {}, [](auto& s) { return Value(s.getString("PlayerName")); }, std::string()},
      {"missing string with fallback", {}, [](auto& s) { return Value(s.getString("PlayerName", "Guest")); },
       std::string("Guest")},
      {"int read as float", [](auto& s) { s.setInt("k", 3); }, [](auto& s) { return Value(s.getFloat("k", 1.5f)); },
       1.5f},
      {"int read as string", [](auto& s) { s.setInt("k", 3); }, [](auto& s) { return Value(s.getString("k")); },
       std::string()},
      {"float read as int", [](auto& s) { s.setFloat("k", 2.0f); }, [](auto& s) { return Value(s.getInt("k", 9)); },
       9},
      {"digits read as int", [](auto& s) { s.setString("k", "12"); }, [](auto& s) { return Value(s.getInt("k")); },
       0},
      {"other case", [](auto& s) { s.setInt("FirstTime", 1); }, [](auto& s) { return Value(s.getInt("firstTime")); },
       0},
      {"deleted key", [](auto& s) { s.setInt("k", 4); s.deleteKey("k"); },
       [](auto& s) { return Value(s.getInt("k", -1)); }, -1},
      {"after deleteAll", [](auto& s) { s.setString("a", "x"); s.setInt("b", 2); s.deleteAll(); },
       [](auto& s) { return Value(s.getInt("b")); }, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = open();
    // On file, all cases share one directory, so what an earlier case wrote is still there when
    // the next one opens. Clearing first keeps the rows independent of their order.
    store->deleteAll();
    if (c.before) c.before(*store);
    EXPECT_EQ(c.read(*store), c.expected);
  }
}

// The fallback is only returned, not stored. If a getter wrote it, hasKey could no longer tell a
// value the game saved from one it merely asked about.
TEST_P(StoreSemantics, AReadNeverCreatesTheKey) {
  auto store = open();
  (void)store->getInt("Coins", 5);
  (void)store->getFloat("SFXValue");
  (void)store->getString("lastFreeSpinUsed", "0");
  EXPECT_FALSE(store->hasKey("Coins"));
  EXPECT_FALSE(store->hasKey("SFXValue"));
  EXPECT_FALSE(store->hasKey("lastFreeSpinUsed"));
}

TEST_P(StoreSemantics, AWriteIsSeenAtOnceAndReplacesAnyType) {
  auto store = open();
  store->setInt("Coins", 10);
  EXPECT_EQ(store->getInt("Coins"), 10);
  store->setInt("Coins", 25);
  EXPECT_EQ(store->getInt("Coins"), 25);
  store->setString("Coins", "many");  // one namespace: the string replaces the int
  // The fallback -1 shows that the earlier 25 is gone rather than hidden behind the string.
  EXPECT_EQ(store->getInt("Coins", -1), -1);
  EXPECT_EQ(store->getString("Coins"), "many");
  EXPECT_TRUE(store->hasKey("Coins"));
  store->deleteKey("Coins");
  // One deletion empties the name completely; no value of an earlier type comes back.
  EXPECT_FALSE(store->hasKey("Coins"));
}

TEST_P(StoreSemantics, ValuesComeBackExactly) {
  auto store = open();
  // The string with a nul inside needs its length of 10 given (3 + 1 + 6); built from the bare
  // literal it would end at the nul and hold just "nul".
  const std::string awkward[] = {
      "",
      "Guest",
      "'); DROP TABLE prefs; --",
      std::string("nul\0inside", 10),
      "Đêm trắng 🐉",
      "638712345678901234",
  };
  for (const std::string& s : awkward) {
    store->setString(s, s);  // the same text as key and as value
    // The fallback "missing" separates a stored empty string from an absent key, which would
    // otherwise both read as empty.
    EXPECT_EQ(store->getString(s, "missing"), s);
  }
  for (int v : {INT_MIN, -1, 0, 1, INT_MAX}) {
    store->setInt("i", v);
    EXPECT_EQ(store->getInt("i"), v);
  }
  // EXPECT_EQ compares floats exactly, so 0.1f must come back as the very same float.
  // -FLT_TRUE_MIN is the subnormal nearest zero and would be lost if small values were rounded
  // away.
  for (float v : {0.1f, -0.0f, FLT_MIN, FLT_MAX, -FLT_TRUE_MIN, INFINITY}) {
    store->setFloat("f", v);
    EXPECT_EQ(store->getFloat("f"), v);
  }
  EXPECT_TRUE(store->hasKey("'); DROP TABLE prefs; --"));
  EXPECT_EQ(store->getString("Guest"), "Guest");  // the table is still there
}

INSTANTIATE_TEST_SUITE_P(Store, StoreSemantics, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "OnFile" : "InMemory"; });

// The inner block ends the first store's life, so the second one can know these values only from
// the file.
TEST(KeyValueStore, ValuesSurviveClosingAndReopening) {
  test::TempDir dir;
  {
    KeyValueStore store(dir.path());
    // Stops the test here if the store is not on file, since nothing after the reopening would
    // mean anything.
    ASSERT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), dir / KeyValueStore::kFileName);
    store.setInt("Coins", 1250);
    store.setInt("Cars12", 1);
    store.setFloat("MusicValue", -12.25f);
    store.setString("PlayerName", "Rex");
    store.setString("lastFreeSpinUsed", "638712345678901234");
    // Written and then deleted before the save, so that the check after reopening shows deletions
    // last as well as writes.
    store.setInt("gone", 1);
    store.deleteKey("gone");
    store.save();
    store.setInt("afterSave", 7);  // written after the explicit save: the close makes it durable
  }
  // A clean close folds the journal back into the file: the file alone holds everything.
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(KeyValueStore::kFileName) + "-wal")));
  // Capturing starts before the store is built, so anything logged while opening is caught:
  // reopening after a clean close must be silent.
  platform::log::ScopedCapture captured;
  KeyValueStore store(dir.path());
  EXPECT_TRUE(captured->lines().empty());
  EXPECT_FALSE(store.pendingNotice());
  EXPECT_EQ(store.getInt("Coins"), 1250);
  EXPECT_EQ(store.getInt("Cars12"), 1);
  EXPECT_EQ(store.getFloat("MusicValue"), -12.25f);
  EXPECT_EQ(store.getString("PlayerName"), "Rex");
  EXPECT_EQ(store.getString("lastFreeSpinUsed"), "638712345678901234");
  EXPECT_EQ(store.getInt("afterSave"), 7);
  EXPECT_FALSE(store.hasKey("gone"));
}

}  // namespace
