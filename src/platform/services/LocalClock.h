#pragma once
// The device's local date and time in ticks: 100-nanosecond units counted from midnight at the
// start of 1 January of year 1 (proleptic Gregorian calendar), in the local time zone. The
// free-spin timer saves such ticks, so they must mean the same thing from run to run.
//
// Scripts read it through world().service<platform::LocalClock>(). A test can pin the time.

#include <cstdint>
#include <optional>

#include "platform/core/Service.h"

namespace platform {

// A local calendar date and time of day.
struct LocalDateTime {
  int year = 1;
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59 (60 for a leap second reads as 59)
  std::uint32_t ticks = 0;  // 100 ns units inside the second, 0..9'999'999
};

class LocalClock final : public Service {
 public:
  static constexpr std::uint64_t kTicksPerSecond = 10'000'000;
  static constexpr std::uint64_t kTicksPerMillisecond = 10'000;

  // Ticks of a local date and time. Dates before year 1 are not representable: 0.
  [[nodiscard]] static std::uint64_t ticksOf(const LocalDateTime& when);
  // The local date and time now, from the system clock and the local time zone.
  [[nodiscard]] static LocalDateTime localNow();

  // Now in ticks; the pinned time when one is set.
  [[nodiscard]] std::uint64_t nowTicks() const;
  // Pins the clock (tests, or a device whose clock was set back); nullopt follows the system again.
  void pin(std::optional<std::uint64_t> ticks) { pinned_ = ticks; }
  // Runs on the frames' clock from `startTicks` on: now is the start plus the world's unscaled
  // time, so a recorded run and its replay read the same dates (nullopt: the system again).
  void followFrames(std::optional<std::uint64_t> startTicks) {
    frameStart_ = startTicks;
    frameNow_ = startTicks.value_or(0);
  }
  void beginFrame(World& world) override;

 private:
  std::optional<std::uint64_t> pinned_;
  std::optional<std::uint64_t> frameStart_;
  std::uint64_t frameNow_ = 0;  // the frames' clock as of this frame
};

}  // namespace platform
