#pragma once
// The game's random source: one seeded generator, so a run with --seed N repeats itself.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}
  void seed(std::uint64_t seed) { engine_.seed(seed); }

  // A uniform whole number from minInclusive to maxInclusive, both ends included.
  int rangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(engine_);
  }
  // A uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // A uniform float in [min, max).
  float range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(engine_); }
  // A uniform float in [0, 1).
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
