#include "platform/save/KeyValueStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <utility>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kBusyTimeoutMs = 200;       // how long a write waits for another process's lock
constexpr std::size_t kLoggedKeyBytes = 64;  // keys are cut to this length in log lines
constexpr int kFormatVersion = 1;         // PRAGMA user_version of the file

// One value per key; kind says which of int, float or string it holds (docs/save-format.md).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";

std::string shortKey(std::string_view key) {
  if (key.size() <= kLoggedKeyBytes) return std::string(key);
  return std::string(key.substr(0, kLoggedKeyBytes)) + "...";
}

// Errors that mean the file itself is bad, as opposed to a folder or disk we cannot use.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
         primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH || primary == SQLITE_CONSTRAINT;
}

// A statement borrowed for one use: bindings cleared and reset when the use ends.
class Use {
 public:
  explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
  ~Use() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

void bindKey(sqlite3_stmt* statement, std::string_view key) {
  // An empty view may have no data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// "prefs.sqlite3.damaged-20261223-004512", made unique with "-2", "-3"... when taken.
fs::path asideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = file.string() + ".damaged-" + stamp;
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

// A missing or empty file becomes a new database; anything else must start with SQLite's header.
bool hasDatabaseHeader(const fs::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
  std::error_code ec;
  if (!fs::exists(file, ec)) return true;
  const auto size = fs::file_size(file, ec);
  if (ec || size == 0) return true;
  if (size < 100) return false;  // shorter than the header itself
  char head[sizeof kMagic] = {};
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return true;  // unreadable: SQLite reports why
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

// Can a file be created in the folder? Answers with the system's reason when not.
bool folderWritable(const fs::path& folder, std::string& problem) {
  const fs::path probe = folder / ".prefs-write-test";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

struct KeyValueStore::Statements {
  sqlite3_stmt* select = nullptr;     // value of (key, kind)
  sqlite3_stmt* upsert = nullptr;     // (key, kind, value)
  sqlite3_stmt* has = nullptr;        // any value of key
  sqlite3_stmt* remove = nullptr;     // key
  sqlite3_stmt* removeAll = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {select, upsert, has, remove, removeAll}) sqlite3_finalize(s);
  }
};

KeyValueStore::KeyValueStore() { openMemory(); }

KeyValueStore::KeyValueStore(const fs::path& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    fallBackToMemory("the data folder \"" + dataDir.string() + "\" cannot be created (" + ec.message() + ")");
    return;
  }
  std::string problem;
  if (!folderWritable(dataDir, problem)) {
    fallBackToMemory("the data folder \"" + dataDir.string() + "\" cannot be written (" + problem + ")");
    return;
  }
  const fs::path file = dataDir / kFileName;
  const std::string named = "the save file \"" + file.string() + "\"";
  // A save path that is there but is no file the game may use: say what is wrong with it.
  if (fs::is_directory(file, ec)) {
    fallBackToMemory(named + " is a folder, not a file");
    return;
  }
  if (fs::exists(file, ec)) {
    if (::access(file.c_str(), R_OK) != 0) {
      fallBackToMemory(named + " cannot be read (" + std::strerror(errno) + ")");
      return;
    }
    if (::access(file.c_str(), W_OK) != 0) {
      // What it holds still counts for this run; nothing new can reach it.
      const std::string why = std::strerror(errno);
      fallBackToMemory(named + " is read-only (" + why + ")");
      copyFrom(file);
      return;
    }
  }
  bool damaged = false;
  if (openFile(file, problem, damaged)) {
    // SQLite opens a file it may not write read-only, without a word: that is no save either.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      close();
      fallBackToMemory(named + " is read-only");
      copyFrom(file);
    }
    return;
  }
  if (!damaged) {
    fallBackToMemory(named + " cannot be opened (" + problem + ")");
    return;
  }
  moveAside(file, problem);
}

KeyValueStore::~KeyValueStore() {
  save();
  close();
}

KeyValueStore& KeyValueStore::of(const World& world) {
  if (auto* store = world.service<KeyValueStore>()) return *store;
  throw std::logic_error("no save store: the program adds a KeyValueStore service at start-up");
}

// ---------------------------------------------------------------- opening

bool KeyValueStore::openFile(const fs::path& file, std::string& problem, bool& damaged) {
  damaged = false;
  // A file that is not a database at all is refused before SQLite touches it or its journal.
  if (!hasDatabaseHeader(file)) {
    problem = "not an SQLite database";
    damaged = true;
    return false;
  }
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  const auto fail = [&](int code) {
    problem = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    damaged = isDamage(code);
    close();
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Read-only checks first, so that a damaged file is kept aside exactly as it was found.
  // A truncated or scribbled-over file opens, but fails its integrity check.
  const std::string verdict = firstRow("PRAGMA integrity_check", rc);
  if (rc != SQLITE_OK) return fail(rc);
  if (verdict != "ok") {
    problem = "integrity check failed: " + verdict;
    damaged = true;
    close();
    return false;
  }
  // A "prefs" table of another shape belongs to someone else.
  const std::string ours = firstRow("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", rc);
  if (rc != SQLITE_OK) return fail(rc);
  if (ours != "0") {
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
      problem = std::string("not a save file of this game: ") + sqlite3_errmsg(db_);
      damaged = true;
      close();
      return false;
    }
  }
  const std::string version = firstRow("PRAGMA user_version", rc);
  if (rc != SQLITE_OK) return fail(rc);

  if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if (version == "0") {
    const std::string set = "PRAGMA user_version=" + std::to_string(kFormatVersion);
    if ((rc = sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  }
  if (!prepare(problem)) {
    damaged = true;
    close();
    return false;
  }
  path_ = file;
  return true;
}

std::string KeyValueStore::firstRow(const char* sql, int& rc) const {
  sqlite3_stmt* statement = nullptr;
  std::string first;
  rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return first;
  bool any = false;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (!any && text != nullptr) first = text;
    any = true;
  }
  sqlite3_finalize(statement);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return first;
}

void KeyValueStore::openMemory() {
  path_.clear();
  [[maybe_unused]] const int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  assert(rc == SQLITE_OK);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  std::string problem;
  [[maybe_unused]] const bool prepared = prepare(problem);
  assert(prepared);
}

bool KeyValueStore::prepare(std::string& problem) {
  auto s = std::make_unique<Statements>();
  const std::pair<sqlite3_stmt**, const char*> sql[] = {
      {&s->select, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2"},
      {&s->upsert, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&s->has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&s->remove, "DELETE FROM prefs WHERE key = ?1"},
      {&s->removeAll, "DELETE FROM prefs"},
  };
  for (const auto& [statement, text] : sql) {
    if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
      problem = sqlite3_errmsg(db_);
      return false;
    }
  }
  statements_ = std::move(s);
  return true;
}

void KeyValueStore::close() {
  statements_.reset();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::moveAside(const fs::path& file, const std::string& problem) {
  const fs::path aside = asideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    log::error("save file \"{}\" is damaged ({}) and could not be moved to \"{}\": {}", file.string(), problem,
               aside.string(), ec.message());
    fallBackToMemory("the damaged save file \"" + file.string() + "\" cannot be moved aside (" + ec.message() + ")");
    return;
  }
  // The journal files belong to the damaged file: keep them with it, so that SQLite never
  // replays them into the fresh one.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = file.string() + suffix;
    if (fs::exists(side, ec)) fs::rename(side, aside.string() + suffix, ec);
  }
  log::error("save file \"{}\" is damaged ({}); kept it as \"{}\" and started a fresh save", file.string(), problem,
             aside.string());
  asidePath_ = aside;

  std::string again;
  bool damaged = false;
  if (!openFile(file, again, damaged)) {
    fallBackToMemory("a fresh save file \"" + file.string() + "\" cannot be made (" + again + ")");
    return;
  }
  notice_ = StoreNotice{StoreNotice::Kind::SaveReset,
                        "Your saved progress could not be read, so the game starts afresh. The old save was kept as " +
                            aside.filename().string() + "."};
}

void KeyValueStore::fallBackToMemory(const std::string& fault) {
  log::error("progress cannot be saved: {}; it is kept in memory only and is lost when the game closes", fault);
  close();
  openMemory();
  notice_ = StoreNotice{StoreNotice::Kind::NotPersistent,
                        "Progress cannot be saved: " + fault + ". This session's progress is lost when the game closes."};
}

void KeyValueStore::copyFrom(const fs::path& file) {
  sqlite3* source = nullptr;
  if (sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(db_, "main", source, "main")) {
      sqlite3_backup_step(copy, -1);
      sqlite3_backup_finish(copy);
    }
  }
  sqlite3_close_v2(source);
  // The copy replaced the schema the statements were prepared on; a file of another shape
  // leaves an empty store.
  std::string problem;
  if (!prepare(problem)) {
    close();
    openMemory();
  }
}

// ---------------------------------------------------------------- reads

bool KeyValueStore::validKey(std::string_view key) const { return key.size() <= kMaxKeyBytes; }

int KeyValueStore::getInt(std::string_view key, int fallback) const {
  if (!validKey(key)) return fallback;
  Use use(statements_->select);
  bindKey(*use, key);
  sqlite3_bind_int(*use, 2, static_cast<int>(Kind::Int));
  const int rc = sqlite3_step(*use);
  if (rc == SQLITE_ROW) {
    const sqlite3_int64 value = sqlite3_column_int64(*use, 0);
    // Only an edited file holds more than 32 bits: that is not an int of ours.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      return static_cast<int>(value);
    }
  } else if (rc != SQLITE_DONE) {
    logFailure("read", key);
  }
  return fallback;
}

std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
  std::vector<Entry> all;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind FROM prefs ORDER BY key", -1, &statement, nullptr) != SQLITE_OK) {
    logFailure("list", "");
    return all;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    Entry e;
    const auto* key = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    e.key.assign(key != nullptr ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    switch (static_cast<Kind>(sqlite3_column_int(statement, 1))) {
      case Kind::Int: e.kind = 'i'; e.i = getInt(e.key); break;
      case Kind::Float: e.kind = 'f'; e.f = getFloat(e.key); break;
      case Kind::String: e.kind = 's'; e.s = getString(e.key); break;
    }
    all.push_back(std::move(e));
  }
  sqlite3_finalize(statement);
  return all;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
  if (!validKey(key)) return fallback;
  Use use(statements_->select);
  bindKey(*use, key);
  sqlite3_bind_int(*use, 2, static_cast<int>(Kind::Float));
  const int rc = sqlite3_step(*use);
  if (rc == SQLITE_ROW) return static_cast<float>(sqlite3_column_double(*use, 0));
  if (rc != SQLITE_DONE) logFailure("read", key);
  return fallback;
}

std::string KeyValueStore::getString(std::string_view key, const std::string& fallback) const {
  if (!validKey(key)) return fallback;
  Use use(statements_->select);
  bindKey(*use, key);
  sqlite3_bind_int(*use, 2, static_cast<int>(Kind::String));
  const int rc = sqlite3_step(*use);
  if (rc == SQLITE_ROW) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(*use, 0));
    const int bytes = sqlite3_column_bytes(*use, 0);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
  }
  if (rc != SQLITE_DONE) logFailure("read", key);
  return fallback;
}

bool KeyValueStore::hasKey(std::string_view key) const {
  if (!validKey(key)) return false;
  Use use(statements_->has);
  bindKey(*use, key);
  const int rc = sqlite3_step(*use);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure("read", key);
  return rc == SQLITE_ROW;
}

// ---------------------------------------------------------------- writes

template <class Bind>
void KeyValueStore::write(std::string_view key, Kind kind, const std::string& shown, Bind&& bindValue) {
  if (!validKey(key)) {
    log::error("not saved: the key \"{}\" is {} bytes long, over the {}-byte limit", shortKey(key), key.size(),
               kMaxKeyBytes);
    if (openTransactions_ > 0) transactionFailed_ = true;
    return;
  }
  Use use(statements_->upsert);
  bindKey(*use, key);
  sqlite3_bind_int(*use, 2, static_cast<int>(kind));
  bindValue(*use);
  if (sqlite3_step(*use) != SQLITE_DONE) {
    logFailure("write", key);
    if (openTransactions_ > 0) transactionFailed_ = true;
    return;
  }
  changed(shortKey(key) + "=" + shown);
}

void KeyValueStore::changed(const std::string& change) {
  if (openTransactions_ == 0) {
    committed(change);
  } else {
    if (!transactionKeys_.empty()) transactionKeys_ += ' ';
    transactionKeys_ += change;
  }
}

void KeyValueStore::setInt(std::string_view key, int value) {
  write(key, Kind::Int, "int:" + std::to_string(value), [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void KeyValueStore::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    log::error("not saved: the value of \"{}\" is not a number", shortKey(key));
    if (openTransactions_ > 0) transactionFailed_ = true;
    return;
  }
  write(key, Kind::Float, "float:" + std::to_string(value),
        [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
  if (value.size() > kMaxStringBytes) {
    log::error("not saved: the value of \"{}\" is {} bytes long, over the {}-byte limit", shortKey(key), value.size(),
               kMaxStringBytes);
    if (openTransactions_ > 0) transactionFailed_ = true;
    return;
  }
  write(key, Kind::String, "string:" + std::to_string(value.size()) + "bytes", [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.empty() ? "" : value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

void KeyValueStore::deleteKey(std::string_view key) {
  if (!validKey(key)) return;
  Use use(statements_->remove);
  bindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_DONE) {
    logFailure("delete", key);
    if (openTransactions_ > 0) transactionFailed_ = true;
  } else {
    changed(shortKey(key) + "=deleted");
  }
}

void KeyValueStore::deleteAll() {
  Use use(statements_->removeAll);
  if (sqlite3_step(*use) != SQLITE_DONE) {
    log::error("save file \"{}\": could not delete every key: {}", path_.string(), sqlite3_errmsg(db_));
    if (openTransactions_ > 0) transactionFailed_ = true;
  }
}

void KeyValueStore::save() {
  if (db_ == nullptr || !persistent()) return;
  // Inside a transaction nothing of it is in the file yet: the save follows its commit.
  if (openTransactions_ > 0) {
    saveAfterCommit_ = true;
    return;
  }
  // A full checkpoint syncs the journal, copies it into the file and syncs the file.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    log::error("save file \"{}\": could not write to permanent storage: {}", path_.string(), sqlite3_errmsg(db_));
  }
}

// ---------------------------------------------------------------- transactions

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store) {
  if (store_.openTransactions_++ > 0) return;
  store_.transactionFailed_ = false;
  store_.transactionKeys_.clear();
  // IMMEDIATE: the write lock is taken now, so the commit cannot meet another writer's lock.
  if (!store_.execute("BEGIN IMMEDIATE")) store_.transactionFailed_ = true;
}

KeyValueStore::Transaction::~Transaction() {
  if (done_) return;
  done_ = true;
  // Abandoned: an inner one spoils the outer, the outermost undoes everything.
  if (--store_.openTransactions_ > 0) {
    store_.transactionFailed_ = true;
    return;
  }
  store_.execute("ROLLBACK");
  store_.transactionKeys_.clear();
  store_.saveAfterCommit_ = false;
}

bool KeyValueStore::Transaction::commit() {
  if (done_) return false;
  done_ = true;
  if (--store_.openTransactions_ > 0) return !store_.transactionFailed_;
  std::string keys = std::move(store_.transactionKeys_);
  store_.transactionKeys_.clear();
  const bool saveNow = std::exchange(store_.saveAfterCommit_, false);
  if (!store_.transactionFailed_ && store_.execute("COMMIT")) {
    if (!keys.empty()) store_.committed(keys);
    if (saveNow) store_.save();
    return true;
  }
  store_.execute("ROLLBACK");
  log::error("save file \"{}\": the writes of {} were undone together, as one failed",
             store_.persistent() ? store_.path_.string() : std::string("(in memory)"),
             keys.empty() ? std::string("a change") : shortKey(keys));
  return false;
}

bool KeyValueStore::execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  // A ROLLBACK after SQLite already undid the transaction itself is not worth a line.
  if (sqlite3_get_autocommit(db_) == 0 || std::strcmp(sql, "ROLLBACK") != 0) {
    log::error("save file \"{}\": {} failed: {}", persistent() ? path_.string() : std::string("(in memory)"), sql,
               sqlite3_errmsg(db_));
  }
  return false;
}

// The kill-point hook of the test builds (EMBERWING_KILL_POINTS): with EMBERWING_COMMIT_LOG
// set, each commit appends "<number> <key>=<kind>:<value> ..." to that file; with
// EMBERWING_KILL_AFTER_COMMIT=N the program kills itself (SIGKILL: no destructor, no close)
// right after commit N, so that a harness can stop a real game at every commit it makes.
void KeyValueStore::committed([[maybe_unused]] std::string_view what) {
  ++commits_;
#ifdef EMBERWING_KILL_POINTS
  static const char* const logFile = std::getenv("EMBERWING_COMMIT_LOG");
  static const long killAfter = [] {
    const char* n = std::getenv("EMBERWING_KILL_AFTER_COMMIT");
    return n != nullptr ? std::strtol(n, nullptr, 10) : 0L;
  }();
  if (logFile != nullptr && *logFile != '\0') {
    if (std::FILE* f = std::fopen(logFile, "a")) {
      std::fprintf(f, "%ld %.*s\n", commits_, static_cast<int>(what.size()), what.data());
      std::fclose(f);
    }
  }
  if (killAfter > 0 && commits_ == killAfter) ::kill(::getpid(), SIGKILL);
#endif
}

void KeyValueStore::logFailure(const char* what, std::string_view key) const {
  log::error("save file \"{}\": could not {} \"{}\": {}", persistent() ? path_.string() : std::string("(in memory)"),
             what, shortKey(key), sqlite3_errmsg(db_));
}

}  // namespace platform
