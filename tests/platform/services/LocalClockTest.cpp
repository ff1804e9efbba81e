/*
 * Checks the conversion of calendar dates to ticks against fixed values, and the running clock
 * against the system time converted separately. Ticks count from midnight on 1 January of year 1,
 * and a day has 86,400 × 10,000,000 = 864'000'000'000 of them. A pinned clock repeats its value
 * until the pin is lifted.
 */
#include "platform/services/LocalClock.h"

#include <cstdint>
#include <ctime>

#include <gtest/gtest.h>

namespace {

using platform::LocalClock;
using platform::LocalDateTime;

TEST(LocalClock, TicksOfKnownDates) {
  struct Case {
    LocalDateTime when;
    std::uint64_t ticks;
  };
  // The seventh field counts ticks below the second, so 1'234'567 reappears as the last seven
  // digits of the total.
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, 0},
      {{1, 1, 2, 0, 0, 0, 0}, 864'000'000'000},
      {{1900, 3, 1, 0, 0, 0, 0}, 599'317'056'000'000'000},  // after 1900's missing leap day
      {{1970, 1, 1, 0, 0, 0, 0}, 621'355'968'000'000'000},
      {{2000, 1, 1, 0, 0, 0, 0}, 630'822'816'000'000'000},
      {{2024, 2, 29, 12, 34, 56, 1'234'567}, 638'448'068'961'234'567},
      {{9999, 12, 31, 23, 59, 59, 9'999'999}, 3'155'378'975'999'999'999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalClock::ticksOf(c.when), c.ticks) << c.when.year << "-" << c.when.month << "-" << c.when.day;
  }
}

TEST(LocalClock, NowIsTheSystemTimeInTheLocalZone) {
  LocalClock clock;
  const std::time_t unix = std::time(nullptr);
  std::tm local{};
  localtime_r(&unix, &local);
  const auto expected = static_cast<std::int64_t>(621'355'968'000'000'000) +
                        (static_cast<std::int64_t>(unix) + local.tm_gmtoff) * static_cast<std::int64_t>(LocalClock::kTicksPerSecond);
  const auto now = static_cast<std::int64_t>(clock.nowTicks());
  // time() drops the fraction of a second and the clock is read slightly later, hence two seconds
  // of tolerance.
  EXPECT_LT(std::llabs(now - expected), 2 * static_cast<std::int64_t>(LocalClock::kTicksPerSecond));

  clock.pin(42);
  EXPECT_EQ(clock.nowTicks(), 42u);
  clock.pin(std::nullopt);
  EXPECT_GT(clock.nowTicks(), 42u);
}

}  // namespace
