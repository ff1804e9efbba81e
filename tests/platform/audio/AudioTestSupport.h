#pragma once
// Clips made in the test and measurements of the loopback mix.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace test {

// A mono sine of `seconds`, followed by `silence` seconds of nothing.
inline std::shared_ptr<const platform::AudioClip> tone(double seconds, double silence = 0, double hz = 440,
                                                       float amplitude = 0.5f) {
  constexpr int rate = 44100;
  std::vector<float> s(static_cast<size_t>((seconds + silence) * rate), 0.0f);
  for (size_t i = 0; i < static_cast<size_t>(seconds * rate); ++i) {
    s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  }
  return std::make_shared<const platform::AudioClip>("tone", 1, rate, std::move(s));
}

// Root mean square of interleaved samples.
inline double rms(const std::vector<float>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace test
