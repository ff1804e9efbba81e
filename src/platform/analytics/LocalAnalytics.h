#pragma once
// The desktop's analytics SDK: a local sink that appends every event to analytics.log in the
// player's data folder, one line per event, readable by people and by tests:
//
//   2026-12-23 14:05:09.412<TAB>20261223T140501-4242<TAB>level_startLevel3
//
// local time (to the millisecond) of the logEvent call, the session (the run's start and
// process id), the event name. Events logged before the SDK is ready wait in memory and are
// written first once it is; any still waiting when the game ends are written then.
//
// The log is the player's own: it stays on the machine and its size is bounded. When a line
// would take analytics.log past maxLogBytes, the file is moved to analytics.log.1 (replacing the
// one before) and a new one begun, so the two never hold more than twice the bound.
//
// Settings (content/settings.json, "analytics"): record (false: nothing is written at all),
// maxLogBytes (the bound, 1 KiB to 64 MiB), dependencyStatus, the answer the dependency check
// gives ("Available" by default; another status name plays a device that lacks them), and
// checkDelay, seconds before it answers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Service.h"
#include "platform/services/WorkerThread.h"

namespace platform {
class Settings;
}

namespace platform::analytics {

class LocalAnalytics final : public Service, public AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "analytics.log";
  static constexpr const char* kOlderFileName = "analytics.log.1";  // the log before the last rotation
  static constexpr std::uintmax_t kDefaultMaxBytes = 256 * 1024;
  static constexpr std::uintmax_t kMinMaxBytes = 1024;
  static constexpr std::uintmax_t kMaxMaxBytes = 64 * 1024 * 1024;

  LocalAnalytics(std::filesystem::path dataDir, const Settings& settings);
  ~LocalAnalytics() override;

  void logEvent(std::string_view name) override;
  void checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) override;
  void obtainDefaultInstance() override;
  [[nodiscard]] bool ready() const override;

  [[nodiscard]] const std::string& session() const { return session_; }
  [[nodiscard]] std::filesystem::path file() const { return dataDir_ / kFileName; }
  [[nodiscard]] bool recording() const { return recording_; }

  // What the log in a data folder holds, for a person: events by name with their counts, the
  // sessions, and the last session's events in order.
  static std::string summary(const std::filesystem::path& dataDir);

 private:
  void openLocked();
  void writeLocked(const std::string& line);
  void rotateLocked();

  const std::filesystem::path dataDir_;
  const std::string session_;
  DependencyStatus checkAnswer_ = DependencyStatus::Available;
  double checkDelaySeconds_ = 0.5;
  bool recording_ = true;
  std::uintmax_t maxBytes_ = kDefaultMaxBytes;
  mutable std::mutex mutex_;
  bool ready_ = false;                // guarded by mutex_
  bool openFailed_ = false;           // guarded by mutex_: warned once, lines go nowhere
  std::vector<std::string> waiting_;  // guarded by mutex_: lines logged before ready
  std::ofstream out_;                 // guarded by mutex_
  std::uintmax_t written_ = 0;        // guarded by mutex_: bytes in the open file
  WorkerThread worker_;               // last: joined first
};

}  // namespace platform::analytics
