// The game's command line (app/CommandLine.h): the input is the words after the program's
// name, one per line (a zero byte ends a word too, as it would in argv). The parser must never
// throw, and what it accepts must hold what the game relies on: options inside their ranges,
// a mode it knows, no screenshot of a headless run, and a refusal always with its line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();  // a finding: libFuzzer keeps the input
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"emberwing"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') {
      words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  const app::ParsedCommandLine parsed = app::parseCommandLine(static_cast<int>(words.size()), argv.data());
  if (!parsed.line) {
    require(!parsed.message.empty());
    require(parsed.exitCode == 0 || parsed.exitCode == app::kUsageExit);
    if (parsed.exitCode != 0) require(parsed.message.find('\n') == std::string::npos);  // one line
    return 0;
  }
  const app::CommandLine& line = *parsed.line;
  require(line.mode.empty() || line.mode == "career" || line.mode == "free");
  require(!line.scene || (*line.scene >= 0 && *line.scene <= 2));
  require(!line.frames || (*line.frames >= 1 && *line.frames <= 1000000000L));
  require(!line.gameSeconds || (*line.gameSeconds >= 0.001 && *line.gameSeconds <= 1e7));
  require(line.screenshot.empty() || (!line.headless && line.fast && (line.frames || line.gameSeconds)));
  require(line.replay.empty() || (line.presses.empty() && line.mode.empty() && !line.seed && !line.scene));
  return 0;
}
