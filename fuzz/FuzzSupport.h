#pragma once
// What every fuzz target shares: the fuzzed bytes as text or a temporary file, the content
// folder, and the rule that only a parser's documented error may leave it.
//
// A target calls its parser on the bytes and catches the error type that parser documents
// (SceneError for content, AudioClipError for sounds...). Anything else that escapes — another
// exception, a crash, a hang, a leak, a sanitizer report — is a finding: libFuzzer stops, saves
// the input and exits non-zero.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The game's content folder (the targets read prefabs, controllers and rigs from it).
inline std::filesystem::path contentDir() { return EMBERWING_CONTENT_DIR; }

// A file of this process, rewritten with each input.
inline std::filesystem::path scratchFile(const std::string& name) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("emberwing-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir / name;
}

inline std::filesystem::path writeScratch(const std::string& name, std::string_view bytes) {
  const auto file = scratchFile(name);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

// A content folder of this process for loaders that read by name: the input is written to
// `<folder>/<relative>` (say "animation/fuzz.controller.json") and the loader asked for it,
// so the fuzzer meets exactly the path the game takes, with its own error handling.
inline std::filesystem::path scratchContent(const std::string& relative, std::string_view bytes) {
  const auto file = scratchFile("content") / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return scratchFile("content");
}

// Log lines of refused input would drown the fuzzer's own output.
inline void quietLog() {
  static const bool quiet = [] {
    platform::log::logger().set_level(spdlog::level::off);
    return true;
  }();
  (void)quiet;
}

}  // namespace fuzz
