#pragma once
// Runs frames until a condition holds, giving background work (a scene parsed on the loading
// thread) real time to finish. Gives up after ten seconds of wall time.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/World.h"

namespace test {

inline bool runUntil(platform::World& world, const std::function<bool()>& done, double frameSeconds = 1.0 / 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.runFrame(frameSeconds);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace test
