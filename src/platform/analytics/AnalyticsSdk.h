#pragma once
// The analytics SDK the game reports to: events logged by bare name (numbers and creature
// names are written into the name), four standard names, and a start-up that first checks the
// SDK's platform dependencies. Scripts reach it with
// world().service<platform::analytics::AnalyticsSdk>().

#include <functional>
#include <string_view>

namespace platform::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

// "Available", "UnavailableMissing", ...; and back (nullopt-like: false for an unknown name).
[[nodiscard]] std::string_view name(DependencyStatus status);
[[nodiscard]] bool parseDependencyStatus(std::string_view text, DependencyStatus& out);

class AnalyticsSdk {
 public:
  // The SDK's standard event names.
  static constexpr std::string_view kEventLevelStart = "level_start";
  static constexpr std::string_view kEventLevelEnd = "level_end";
  static constexpr std::string_view kEventTutorialBegin = "tutorial_begin";
  static constexpr std::string_view kEventTutorialComplete = "tutorial_complete";

  virtual ~AnalyticsSdk() = default;

  // Fire and forget, from the script thread. Events logged before the SDK is ready are kept
  // and delivered, in order, once it is.
  virtual void logEvent(std::string_view name) = 0;
  // Checks, and where it can repairs, what the SDK needs of the platform. onResult runs later
  // on a thread of the SDK's own, not the script thread: it may log and call
  // obtainDefaultInstance, and must touch no game state.
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) = 0;
  // Obtains the SDK's default application instance, which makes the SDK ready. Any thread.
  virtual void obtainDefaultInstance() = 0;
  [[nodiscard]] virtual bool ready() const = 0;
};

}  // namespace platform::analytics
