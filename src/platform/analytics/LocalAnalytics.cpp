#include "platform/analytics/LocalAnalytics.h"

#include <array>
#include <unistd.h>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/LocalClock.h"

namespace platform::analytics {
namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

std::string sessionName() {
  const LocalDateTime t = LocalClock::localNow();
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}-{}", t.year, t.month, t.day, t.hour, t.minute, t.second,
                     static_cast<long>(::getpid()));
}

std::string timestamp() {
  const LocalDateTime t = LocalClock::localNow();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", t.year, t.month, t.day, t.hour, t.minute, t.second,
                     t.ticks / LocalClock::kTicksPerMillisecond);
}

}  // namespace

std::string_view name(DependencyStatus status) {
  for (const auto& [s, n] : kStatusNames) {
    if (s == status) return n;
  }
  return "UnavailableOther";
}

bool parseDependencyStatus(std::string_view text, DependencyStatus& out) {
  for (const auto& [s, n] : kStatusNames) {
    if (n == text) {
      out = s;
      return true;
    }
  }
  return false;
}

LocalAnalytics::LocalAnalytics(std::filesystem::path dataDir, const Settings& settings)
    : dataDir_(std::move(dataDir)), session_(sessionName()) {
  const std::string answer = settings.getString("analytics.dependencyStatus", "Available");
  if (!parseDependencyStatus(answer, checkAnswer_)) {
    log::warn("{}\"analytics.dependencyStatus\" = \"{}\" is not a dependency status; using Available", settings.sourceLabel(), answer);
    checkAnswer_ = DependencyStatus::Available;
  }
  checkDelaySeconds_ = settings.getFloat("analytics.checkDelay", static_cast<float>(checkDelaySeconds_));
}

LocalAnalytics::~LocalAnalytics() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) return;
  openLocked();
  for (const std::string& line : waiting_) writeLocked(line);
  waiting_.clear();
}

void LocalAnalytics::openLocked() {
  if (out_.is_open() || openFailed_) return;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  out_.open(file(), std::ios::app);
  if (!out_) {
    openFailed_ = true;
    log::warn("analytics: cannot write {}; events are not recorded", file().string());
  }
}

void LocalAnalytics::writeLocked(const std::string& line) {
  if (!out_.is_open()) return;
  out_ << line << '\n';
  out_.flush();
}

void LocalAnalytics::logEvent(std::string_view name) {
  std::string line = timestamp() + '\t' + session_ + '\t' + std::string(name);
  std::lock_guard lock(mutex_);
  if (ready_) {
    writeLocked(line);
  } else {
    waiting_.push_back(std::move(line));
  }
}

void LocalAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) {
  worker_.after(checkDelaySeconds_, [answer = checkAnswer_, onResult = std::move(onResult)] {
    if (onResult) onResult(answer);
  });
}

void LocalAnalytics::obtainDefaultInstance() {
  std::lock_guard lock(mutex_);
  if (ready_) return;
  openLocked();
  for (const std::string& line : waiting_) writeLocked(line);
  waiting_.clear();
  ready_ = true;
}

bool LocalAnalytics::ready() const {
  std::lock_guard lock(mutex_);
  return ready_;
}

}  // namespace platform::analytics
