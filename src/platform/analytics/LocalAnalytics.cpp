/*
 * Appends analytics events as tab-separated lines to a size-bounded file, and reads that file and
 * its predecessor back into a report. Lines logged before obtainDefaultInstance queue in waiting_;
 * that call opens the file, drains the queue in order and sets ready_, after which logEvent writes
 * straight through. The methods ending in Locked expect the caller to hold mutex_, since logging
 * and the dependency callback can run on different threads. The destructor writes out a queue that
 * is still waiting.
 */
#include "platform/analytics/LocalAnalytics.h"

#include <algorithm>
#include <array>
#include <map>
#include <unistd.h>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/LocalClock.h"

namespace platform::analytics {
namespace {

// Both directions of the status conversion read this table, so a new DependencyStatus needs a row
// here and a larger array size; without a row, name() would answer UnavailableOther for it.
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

// Matching is exact, case included. On an unknown name out keeps its value, so the caller must
// supply a fallback.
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
  recording_ = settings.getBool("analytics.record", true);
  const double maxBytes = settings.getFloat("analytics.maxLogBytes", static_cast<float>(kDefaultMaxBytes));
  // Both ends of the range are accepted. A NaN fails the comparisons and lands in the warning
  // branch, where maxBytes_ keeps its default.
  if (maxBytes >= static_cast<double>(kMinMaxBytes) && maxBytes <= static_cast<double>(kMaxMaxBytes)) {
    maxBytes_ = static_cast<std::uintmax_t>(maxBytes);
  } else {
    log::warn("{}\"analytics.maxLogBytes\" = {} is not between {} and {}; using {}", settings.sourceLabel(), maxBytes,
              kMinMaxBytes, kMaxMaxBytes, kDefaultMaxBytes);
  }
}

LocalAnalytics::~LocalAnalytics() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) return;
  openLocked();
  for (const std::string& line : waiting_) writeLocked(line);
  waiting_.clear();
}

void LocalAnalytics::openLocked() {
  if (!recording_ || out_.is_open() || openFailed_) return;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  out_.open(file(), std::ios::app);
  if (!out_) {
    openFailed_ = true;
    log::warn("analytics: cannot write {}; events are not recorded", file().string());
    return;
  }
  // Appending continues the previous run's file, so the count starts from its present size and the
  // bound holds across runs.
  written_ = std::filesystem::file_size(file(), ec);
  if (ec) written_ = 0;
}

// The stream is closed before the rename, and openLocked then begins a new file and takes written_
// from its size. If the rename fails the full log is deleted instead, and its events are lost.
void LocalAnalytics::rotateLocked() {
  out_.close();
  std::error_code ec;
  std::filesystem::rename(file(), dataDir_ / kOlderFileName, ec);
  if (ec) std::filesystem::remove(file(), ec);  // never let the log grow past its bound
  openLocked();
}

void LocalAnalytics::writeLocked(const std::string& line) {
  if (!out_.is_open()) return;
  const std::uintmax_t bytes = line.size() + 1;
  // The test on written_ lets a single line longer than the bound go into an empty file instead of
  // rotating for nothing. With a bound of 1024 and 1000 bytes written, a 23-character line plus
  // its newline fits exactly; one character more rotates first.
  if (written_ > 0 && written_ + bytes > maxBytes_) rotateLocked();
  if (!out_.is_open()) return;
  out_ << line << '\n';
  out_.flush();
  written_ += bytes;
}

void LocalAnalytics::logEvent(std::string_view name) {
  if (!recording_) return;
  // The line is stamped before it can wait, so a queued event keeps the time of its call, not of
  // the later write.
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
  // The lock is held through the drain and ready_ is set last, so an event logged meanwhile on
  // another thread waits and lands after the queued ones.
  openLocked();
  for (const std::string& line : waiting_) writeLocked(line);
  waiting_.clear();
  ready_ = true;
}

bool LocalAnalytics::ready() const {
  std::lock_guard lock(mutex_);
  return ready_;
}

std::string LocalAnalytics::summary(const std::filesystem::path& dataDir) {
  struct Event {
    std::string time, session, name;
  };
  std::vector<Event> events;
  std::size_t unreadable = 0;
  // The older file is read first, which keeps events in the order they were written. A file that
  // is absent yields no lines.
  for (const char* fileName : {kOlderFileName, kFileName}) {
    std::ifstream in(dataDir / fileName);
    for (std::string line; std::getline(in, line);) {
      const auto first = line.find('\t');
      const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
      // A line needs two tabs and a non-empty name after the second; further tabs stay part of the
      // name.
      if (second == std::string::npos || second + 1 >= line.size()) {
        ++unreadable;
        continue;
      }
      events.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
  }
  const std::filesystem::path file = dataDir / kFileName;
  if (events.empty()) return fmt::format("{}: no events recorded\n", file.string());

  std::map<std::string, std::size_t> counts;
  std::vector<std::string> sessions;  // in the order they first appear
  for (const Event& e : events) {
    ++counts[e.name];
    if (std::find(sessions.begin(), sessions.end(), e.session) == sessions.end()) sessions.push_back(e.session);
  }
  std::string out = fmt::format("{}: {} events in {} sessions\n", file.string(), events.size(), sessions.size());
  if (unreadable > 0) out += fmt::format("({} lines not understood, left out)\n", unreadable);
  out += "\nevents by name:\n";
  std::vector<std::pair<std::string, std::size_t>> byCount(counts.begin(), counts.end());
  // counts is ordered by name and the sort is stable, so names with equal counts stay in name
  // order.
  std::stable_sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [name, count] : byCount) out += fmt::format("{:8}  {}\n", count, name);
  const std::string& last = sessions.back();
  out += fmt::format("\nlast session, {}:\n", last);
  for (const Event& e : events) {
    if (e.session == last) out += fmt::format("  {}  {}\n", e.time, e.name);
  }
  return out;
}

}  // namespace platform::analytics
