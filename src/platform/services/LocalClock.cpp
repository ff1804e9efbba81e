/*
 * Converts calendar dates to 100 ns ticks and chooses which clock answers "now". A date becomes
 * whole days since year 1, then seconds, then ticks. A pinned time wins over the frames' clock,
 * which wins over the system clock. The frames' clock changes only when a frame begins, so every
 * read within one frame gives the same value.
 */
#include "platform/services/LocalClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/World.h"

namespace platform {
namespace {

// Days from 1 January of year 1 to the given date, proleptic Gregorian (H. Hinnant's
// days-from-civil, shifted from the Unix epoch to year 1).
std::int64_t daysFromYearOne(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year; January and February
  // belong to the year before. For 1 January of year 1, doe is 306 and the sum 306 - 719468 +
  // 719162 gives 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  constexpr std::int64_t kUnixEpochFromYearOne = 719'162;  // days from 0001-01-01 to 1970-01-01
  return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468 + kUnixEpochFromYearOne;
}

}  // namespace

std::uint64_t LocalClock::ticksOf(const LocalDateTime& when) {
  const std::int64_t days = daysFromYearOne(when.year, static_cast<unsigned>(when.month), static_cast<unsigned>(when.day));
  // Must come before the cast to unsigned below, which would turn a negative day count into a huge
  // one.
  if (days < 0 || when.year < 1) return 0;
  const int second = when.second > 59 ? 59 : when.second;
  const std::uint64_t seconds = static_cast<std::uint64_t>(days) * 86'400 +
                                static_cast<std::uint64_t>(when.hour) * 3'600 +
                                static_cast<std::uint64_t>(when.minute) * 60 + static_cast<std::uint64_t>(second);
  return seconds * kTicksPerSecond + when.ticks;
}

LocalDateTime LocalClock::localNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Rounding down keeps the remainder between zero and one second, so ticks stays within
  // 0..9'999'999.
  const auto whole = floor<seconds>(now);
  const std::time_t t = system_clock::to_time_t(whole);
  std::tm local{};
  localtime_r(&t, &local);
  LocalDateTime out;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  out.ticks = static_cast<std::uint32_t>(duration_cast<nanoseconds>(now - whole).count() / 100);
  return out;
}

std::uint64_t LocalClock::nowTicks() const {
  if (pinned_) return *pinned_;
  if (frameStart_) return frameNow_;
  return ticksOf(localNow());
}

void LocalClock::beginFrame(World& world) {
  if (frameStart_) {
    frameNow_ = *frameStart_ + static_cast<std::uint64_t>(std::llround(world.time().unscaledTime * kTicksPerSecond));
  }
}

}  // namespace platform
