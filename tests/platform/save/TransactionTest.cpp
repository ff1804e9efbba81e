// Several keys that change together: a transaction commits them as one, or none of them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

using platform::KeyValueStore;

namespace {

// The first store is closed at the end of the block, so the reads at the end come from the file
// and not from anything the first store still held.
TEST(StoreTransaction, CommitsEveryWriteAsOneCommitThatOutlivesTheStore) {
  test::TempDir dir;
  {
    KeyValueStore store(dir.path());
    // Only the difference from this count is checked, so the test does not depend on what opening
    // the store adds to it.
    const long before = store.commitCount();
    KeyValueStore::Transaction together(store);
    store.setInt("Coins", 250);
    store.setInt("Cars3", 1);
    store.setString("PlayerName", "Rex");
    EXPECT_EQ(store.getInt("Coins"), 250) << "reads inside see the writes";
    EXPECT_EQ(store.commitCount(), before) << "nothing committed yet";
    EXPECT_TRUE(together.commit());
    // Three writes raise the count by one, not by three.
    EXPECT_EQ(store.commitCount(), before + 1);
  }
  KeyValueStore reopened(dir.path());
  EXPECT_EQ(reopened.getInt("Coins"), 250);
  EXPECT_EQ(reopened.getInt("Cars3"), 1);
  EXPECT_EQ(reopened.getString("PlayerName"), "Rex");
}

// The exception leaves the block before any commit, so the transaction's destructor does the
// undoing, and it has run by the time the handler is entered. Coins goes from 100 to 0 and back to
// 100, and Cars3, new inside, disappears.
TEST(StoreTransaction, EndingWithoutCommitUndoesEveryWrite) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  store.setInt("Coins", 100);
  try {
    KeyValueStore::Transaction together(store);
    store.setInt("Coins", 0);
    store.setInt("Cars3", 1);
    throw std::runtime_error("the purchase went wrong half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store.getInt("Coins"), 100);
  EXPECT_FALSE(store.hasKey("Cars3"));
  // The store goes on committing as before.
  store.setInt("Coins", 120);
  EXPECT_EQ(store.getInt("Coins"), 120);
}

// A refused write does not throw; it marks the transaction as failed, and commit() reports that by
// returning false. A caller must therefore check the result of commit() before relying on its
// writes.
TEST(StoreTransaction, AFailedWriteInsideUndoesTheWholeChange) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  store.setInt("Coins", 100);
  platform::log::ScopedCapture captured;
  KeyValueStore::Transaction together(store);
  store.setInt("Coins", 40);
  // One byte over the limit is enough for a refusal.
  store.setString("Prize", std::string(KeyValueStore::kMaxStringBytes + 1, 'x'));  // refused
  EXPECT_FALSE(together.commit());
  // The transaction object is still alive here, so it is the failed commit() that has undone the
  // 40, without waiting for the destructor.
  EXPECT_EQ(store.getInt("Coins"), 100);
  ASSERT_EQ(captured->lines().size(), 2u);  // the refused value, then the undoing
  EXPECT_NE(captured->lines().back().find("undone"), std::string::npos) << captured->lines().back();
}

// Code that opens its own transaction can be called from within a larger one. Only the outermost
// commit reaches the store, and both levels succeed or fail together.
TEST(StoreTransaction, AnInnerTransactionJoinsTheOuterOne) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  const long before = store.commitCount();
  {
    KeyValueStore::Transaction outer(store);
    store.setInt("lvlunlock", 3);
    {
      KeyValueStore::Transaction inner(store);  // the wallet paying the reward, say
      store.setInt("Coins", 500);
      // True here means that the inner part has no objection, not that anything is stored: the
      // count below has not moved.
      EXPECT_TRUE(inner.commit());
    }
    EXPECT_EQ(store.commitCount(), before) << "the inner commit waits for the outer";
    EXPECT_TRUE(outer.commit());
  }
  EXPECT_EQ(store.commitCount(), before + 1);
  EXPECT_EQ(store.getInt("Coins"), 500);

  // An inner one abandoned spoils the outer: the change is all or nothing.
  {
    KeyValueStore::Transaction outer(store);
    store.setInt("lvlunlock", 4);
    { KeyValueStore::Transaction inner(store); store.setInt("Coins", 900); }
    EXPECT_FALSE(outer.commit());
  }
  EXPECT_EQ(store.getInt("lvlunlock"), 3);
  EXPECT_EQ(store.getInt("Coins"), 500);
}

// A deletion is a change of the transaction like a write: counted in its one commit, and undone
// with it.
TEST(StoreTransaction, ADeletionCommitsAndUndoesWithTheRest) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  store.setInt("spinPrizeOwed", 2);
  // Taken after the setInt above, which is a commit of its own and would otherwise be counted too.
  const long before = store.commitCount();
  {
    KeyValueStore::Transaction together(store);
    store.deleteKey("spinPrizeOwed");
    EXPECT_TRUE(together.commit());
  }
  EXPECT_EQ(store.commitCount(), before + 1) << "a transaction of one deletion is a commit";
  EXPECT_FALSE(store.hasKey("spinPrizeOwed"));

  store.setInt("spinPrizeOwed", 3);
  {
    KeyValueStore::Transaction together(store);
    store.deleteKey("spinPrizeOwed");
    store.setInt("Coins", 250);
  }  // abandoned
  // The undo restores the value from just before the transaction, 3, and not the 2 of the earlier
  // round.
  EXPECT_EQ(store.getInt("spinPrizeOwed"), 3);
  EXPECT_FALSE(store.hasKey("Coins"));
}

// save() can be reached from code that does not know a transaction is open. It must neither end
// the transaction nor complain: the write after it still belongs to the same commit.
TEST(StoreTransaction, ASaveInsideWaitsForTheCommitAndLogsNothing) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  platform::log::ScopedCapture captured;
  {
    KeyValueStore::Transaction together(store);
    store.setInt("AdsToWatch2", 3);
    store.save();
    store.setInt("Cars2", 1);
    EXPECT_TRUE(together.commit());
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(captured->lines().empty()) << captured->lines().front();
  EXPECT_EQ(store.getInt("Cars2"), 1);
}

TEST(StoreTransaction, WorksInAStoreInMemory) {
  KeyValueStore store;
  {
    KeyValueStore::Transaction together(store);
    store.setInt("Coins", 7);
  }
  EXPECT_FALSE(store.hasKey("Coins"));
  // Declared after the store and therefore destroyed before it, as a transaction refers to its
  // store until its own end.
  KeyValueStore::Transaction together(store);
  store.setInt("Coins", 8);
  EXPECT_TRUE(together.commit());
  EXPECT_EQ(store.getInt("Coins"), 8);
}

}  // namespace
