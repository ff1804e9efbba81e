/*
 * Builds one logger on first use and lets sinks be attached to it and taken off again while it
 * runs. Each message goes to stderr with a level tag in front, and to every added sink. A capture
 * is such a sink: it copies raw messages into memory, and ScopedCapture ties its attachment to a
 * C++ scope.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace platform::log {
namespace {

class MemorySink final : public spdlog::sinks::base_sink<std::mutex>, public CaptureSink {
 public:
  std::vector<std::string> lines() const override {
    std::lock_guard lock(linesMutex_);
    return lines_;
  }
  bool contains(const std::string& text) const override { return count(text) > 0; }
  // Counts matching lines, not occurrences: a line holding the text twice adds one. An empty text
  // matches every line.
  size_t count(const std::string& text) const override {
    std::lock_guard lock(linesMutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
  void clear() override {
    std::lock_guard lock(linesMutex_);
    lines_.clear();
  }

 protected:
  // Stores the payload, not formatted output, so a captured warning has no "warning: " in front.
  // The base class already holds its own mutex here, but readers such as lines() don't take that
  // one, hence linesMutex_.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(linesMutex_);
    lines_.emplace_back(msg.payload.begin(), msg.payload.end());
  }
  void flush_() override {}

 private:
  mutable std::mutex linesMutex_;
  std::vector<std::string> lines_;
};

// Prints "warning: " or "error: " before such lines and nothing before the game's own lines.
class LevelTag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    std::string_view tag;
    // Info leaves the tag empty and appends nothing. Critical shares the error tag, and trace the
    // debug tag.
    if (msg.level == spdlog::level::warn) tag = "warning: ";
    else if (msg.level >= spdlog::level::err) tag = "error: ";
    else if (msg.level <= spdlog::level::debug) tag = "debug: ";
    dest.append(tag.data(), tag.data() + tag.size());
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelTag>(); }
};

std::shared_ptr<spdlog::logger> makeLogger() {
  auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  // The flag must be registered before set_pattern, which compiles the pattern with the flags
  // known by then. A warning "low fuel" comes out as "warning: low fuel".
  formatter->add_flag<LevelTag>('*').set_pattern("%*%v");
  console->set_formatter(std::move(formatter));
  auto logger = std::make_shared<spdlog::logger>("emberwing", console);
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::warn);
  return logger;
}

}  // namespace

spdlog::logger& logger() {
  static std::shared_ptr<spdlog::logger> instance = makeLogger();
  return *instance;
}

void addSink(std::shared_ptr<spdlog::sinks::sink> sink) { logger().sinks().push_back(std::move(sink)); }

void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  auto& sinks = logger().sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

std::shared_ptr<CaptureSink> capture() {
  auto sink = std::make_shared<MemorySink>();
  addSink(sink);
  return sink;
}

ScopedCapture::ScopedCapture() : capture_(capture()) {}

ScopedCapture::~ScopedCapture() {
  // CaptureSink is no spdlog sink itself, so this casts across to the other base of MemorySink.
  // The result points to the same sink that capture() added, which is how removeSink finds it.
  removeSink(std::dynamic_pointer_cast<spdlog::sinks::sink>(capture_));
}

}  // namespace platform::log
