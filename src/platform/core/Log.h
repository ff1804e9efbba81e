#pragma once
// The engine's log: one spdlog logger that every part of the game writes through.
// Lines the game itself prints are written verbatim as the message; the sink adds only a
// level tag for warnings and errors, so grepping the output for a game line just works.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace platform::log {

// The one logger. Created on first use with a stderr sink.
spdlog::logger& logger();

// Adds a sink (a log file in the data folder, or a memory sink in tests).
void addSink(std::shared_ptr<spdlog::sinks::sink> sink);
void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

template <class... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  logger().info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  logger().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  logger().error(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  logger().debug(fmt, std::forward<Args>(args)...);
}

// A game line, written exactly as given (the scripts' own log lines).
inline void line(const std::string& text) { logger().info("{}", text); }

// Keeps every message in memory; tests read what was logged.
class CaptureSink;
std::shared_ptr<CaptureSink> capture();

class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  [[nodiscard]] virtual std::vector<std::string> lines() const = 0;
  [[nodiscard]] virtual bool contains(const std::string& text) const = 0;
  [[nodiscard]] virtual size_t count(const std::string& text) const = 0;
  virtual void clear() = 0;
};

// Removes the capture sink when it goes out of scope.
class ScopedCapture {
 public:
  ScopedCapture();
  ~ScopedCapture();
  ScopedCapture(const ScopedCapture&) = delete;
  ScopedCapture& operator=(const ScopedCapture&) = delete;
  CaptureSink* operator->() const { return capture_.get(); }
  CaptureSink& operator*() const { return *capture_; }

 private:
  std::shared_ptr<CaptureSink> capture_;
};

}  // namespace platform::log
