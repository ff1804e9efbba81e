#pragma once
// Drains a ScriptThreadQueue on the test's thread, as the frame does, until a condition holds.
// While a drain runs, inDrain() is true: handlers that check it prove they were handed over.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/services/ScriptThreadQueue.h"

namespace test {

class HandOverPump {
 public:
  explicit HandOverPump(platform::ScriptThreadQueue& queue) : queue_(queue), scriptThread_(std::this_thread::get_id()) {}

  // Drains until done() or ten seconds of wall time; false on time-out.
  bool until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Drains for a stretch of wall time (to see that nothing more arrives).
  void forSeconds(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void drain() {
    inDrain_ = true;
    queue_.drain();
    inDrain_ = false;
  }
  // True when called on the test's thread from inside a drain.
  [[nodiscard]] bool onScriptThreadInDrain() const { return inDrain_ && std::this_thread::get_id() == scriptThread_; }

 private:
  platform::ScriptThreadQueue& queue_;
  std::thread::id scriptThread_;
  bool inDrain_ = false;
};

}  // namespace test
