#pragma once
// The player's saved progress: a persistent key-value store of 32-bit integers, 32-bit floats
// and strings under string keys, in one flat namespace, kept in one SQLite file in the player's
// data folder (docs/save-format.md lists every key the game uses).
//
//   auto& store = platform::KeyValueStore::of(world());
//   store.setInt("Coins", store.getInt("Coins") + 50);   // committed at once
//   store.save();                                        // and synced to the disk
//
// Several keys that must change together (coins and the flag that they were paid, a price and
// the unlock it buys, a reward and "lvlunlock") are written in one transaction: either every
// write of it reaches the file, or none does, whatever moment the game is killed at:
//
//   KeyValueStore::Transaction together(store);
//   store.setInt("Coins", coins - price);
//   store.setInt("Cars3", 1);
//   together.commit();        // one commit; leaving the scope without it undoes both
//
// Semantics the game relies on:
// - a read names the key and a fallback; a missing key, or one holding another type, reads as
//   the fallback. A read never creates a key;
// - a write is visible to every later read at once, and is committed to the file before the
//   call returns (WAL journal, synchronous=NORMAL), so a crash or a kill of the game loses no
//   completed write; save() additionally forces everything to permanent storage (a full
//   checkpoint with fsync), which a power cut cannot undo. Closing the store does the same;
// - keys and values always reach SQLite as bound parameters, never as SQL text.
//
// Bad input never stops the game and never destroys the player's data:
// - a save file that is not a database, is truncated or fails its integrity check is renamed
//   aside (beside the original, never deleted), logged in one line naming both paths, and the
//   game starts on a fresh file; pendingNotice() tells the player once;
// - a data folder that cannot be created or written, or a save path that is a folder, an
//   unreadable or a read-only file: one logged line naming the folder or file and the fault;
//   the store then lives in memory for this run (holding what a read-only file holds), and
//   pendingNotice() says that progress is not saved and why (SaveNotice shows it on screen);
// - a value that cannot be stored (over the size limits, a NaN, a failing disk) is logged and
//   dropped; the key keeps its previous value.
//
// Not thread-safe: used on the script thread only.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Service.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class World;

// Something about the save the player should be told once (shown by the interface).
struct StoreNotice {
  enum class Kind : unsigned char {
    SaveReset,       // the save file was damaged: it was kept aside and progress starts afresh
    NotPersistent,   // the data folder cannot be written: progress lasts only for this run
  };
  Kind kind;
  std::string text;  // a plain sentence for the player, naming the file or folder
};

class KeyValueStore : public Service {
 public:
  // Writes made while it is open are committed together by commit(), or undone when it ends
  // without one (an exception, an early return). Reads during it see its writes. Transactions
  // opened while one is open join it: only the outermost commits, and if any write in it
  // failed, commit() undoes all of them, logs once and returns false.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // True when every write is in the file (or, for a joined transaction, still pending).
    bool commit();

   private:
    KeyValueStore& store_;
    bool done_ = false;
  };

  static constexpr const char* kFileName = "prefs.sqlite3";     // inside the data folder
  static constexpr std::size_t kMaxKeyBytes = 1024;             // longer keys are refused
  static constexpr std::size_t kMaxStringBytes = 1024 * 1024;   // longer string values are refused

  // Opens, or creates, <dataDir>/prefs.sqlite3; falls back as described above.
  explicit KeyValueStore(const std::filesystem::path& dataDir);
  // A store that lives in memory only (nothing is written to disk).
  KeyValueStore();
  // Makes every write durable, then closes the file.
  ~KeyValueStore() override;

  // The store of a world; throws std::logic_error when the program never added one.
  static KeyValueStore& of(const World& world);

  [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const;
  [[nodiscard]] float getFloat(std::string_view key, float fallback = 0.0f) const;
  [[nodiscard]] std::string getString(std::string_view key, const std::string& fallback = "") const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  // True when the key holds a value of any type.
  [[nodiscard]] bool hasKey(std::string_view key) const;
  // Every value held, in key order (records of a run, its state hash).
  struct Entry {
    std::string key;
    char kind = 'i';  // 'i' int, 'f' float, 's' string
    int i = 0;
    float f = 0;
    std::string s;
  };
  [[nodiscard]] std::vector<Entry> entries() const;
  void deleteKey(std::string_view key);
  void deleteAll();
  // The explicit write to permanent storage: returns once everything written is on the disk.
  // Called inside a transaction, it happens right after the transaction commits.
  void save();

  // False when the store lives in memory only.
  [[nodiscard]] bool persistent() const { return !path_.empty(); }
  // The save file, or empty for a store in memory.
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Where a damaged save file was moved this run, or empty.
  [[nodiscard]] const std::filesystem::path& keptAsidePath() const { return asidePath_; }
  // Commits made since the store opened (each write outside a transaction, each transaction).
  [[nodiscard]] long commitCount() const { return commits_; }
  // A notice the player has not seen yet, or none.
  [[nodiscard]] const std::optional<StoreNotice>& pendingNotice() const { return notice_; }
  // The interface has shown the notice.
  void clearNotice() { notice_.reset(); }

 private:
  enum class Kind : int { Int = 1, Float = 2, String = 3 };  // the kind column of the file
  struct Statements;

  bool openFile(const std::filesystem::path& file, std::string& problem, bool& damaged);
  void openMemory();
  // The first column of the first row of a query, as text; rc is SQLITE_OK on success.
  std::string firstRow(const char* sql, int& rc) const;
  bool prepare(std::string& problem);
  void close();
  void moveAside(const std::filesystem::path& file, const std::string& problem);
  // fault: what is wrong, naming the folder or file ("the save file \"...\" is read-only").
  void fallBackToMemory(const std::string& fault);
  // The values a file holds, copied into this store in memory (a read-only save).
  void copyFrom(const std::filesystem::path& file);
  [[nodiscard]] bool validKey(std::string_view key) const;
  // Runs the bound upsert of one value; logs and keeps the old value on failure.
  // shown: the value as the commit log writes it.
  template <class Bind>
  void write(std::string_view key, Kind kind, const std::string& shown, Bind&& bindValue);
  void logFailure(const char* what, std::string_view key) const;
  // A change made: committed now, or listed for the open transaction's commit (and its log).
  void changed(const std::string& change);
  // A commit reached the file: counted, and the kill-point hook's moment (see the .cpp).
  void committed(std::string_view what);
  bool execute(const char* sql);

  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;  // prepared once per open file
  std::filesystem::path path_;            // the save file; empty in memory
  std::filesystem::path asidePath_;       // a damaged file kept aside this run
  std::optional<StoreNotice> notice_;
  int openTransactions_ = 0;     // nesting depth of Transaction objects
  bool transactionFailed_ = false;  // a write inside the open transaction failed
  std::string transactionKeys_;  // keys written in the open transaction, for the commit log
  bool saveAfterCommit_ = false;  // save() was called inside the open transaction
  long commits_ = 0;
};

}  // namespace platform
