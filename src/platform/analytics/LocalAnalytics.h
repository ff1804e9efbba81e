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
// Settings (content/settings.json, "analytics"): dependencyStatus, the answer the dependency
// check gives ("Available" by default; another status name plays a device that lacks them), and
// checkDelay, seconds before it answers.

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

  LocalAnalytics(std::filesystem::path dataDir, const Settings& settings);
  ~LocalAnalytics() override;

  void logEvent(std::string_view name) override;
  void checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) override;
  void obtainDefaultInstance() override;
  [[nodiscard]] bool ready() const override;

  [[nodiscard]] const std::string& session() const { return session_; }
  [[nodiscard]] std::filesystem::path file() const { return dataDir_ / kFileName; }

 private:
  void openLocked();
  void writeLocked(const std::string& line);

  const std::filesystem::path dataDir_;
  const std::string session_;
  DependencyStatus checkAnswer_ = DependencyStatus::Available;
  double checkDelaySeconds_ = 0.5;
  mutable std::mutex mutex_;
  bool ready_ = false;                // guarded by mutex_
  bool openFailed_ = false;           // guarded by mutex_: warned once, lines go nowhere
  std::vector<std::string> waiting_;  // guarded by mutex_: lines logged before ready
  std::ofstream out_;                 // guarded by mutex_
  WorkerThread worker_;               // last: joined first
};

}  // namespace platform::analytics
