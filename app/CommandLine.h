#pragma once
// The game's command line: every option `emberwing` takes, read into a CommandLine without
// printing anything and without exiting, so the program decides what to do with a mistake and
// the fuzzer (fuzz/CommandLineFuzzer.cpp) can feed it any words.
//
//   const app::ParsedCommandLine parsed = app::parseCommandLine(argc, argv);
//   if (!parsed.line) { print parsed.message; return parsed.exitCode; }

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

constexpr int kUsageExit = 64;  // the command line is wrong (sysexits' EX_USAGE)

struct CommandLine {
  bool headless = false;
  bool fast = false;
  bool fullscreen = false;
  bool autoplay = false;  // --autoplay: the bot plays the level to its end
  std::optional<int> autoplayRounds;  // --autoplay-rounds: that many rounds, through the end panels and the menu
  bool demo = false;      // --demo: the short take-off flight
  std::string inputScript;
  bool noAds = false;
  bool timings = false;  // --timings: print the start-up milestones
  std::optional<long> frames;
  std::optional<double> gameSeconds;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string contentDir;
  std::optional<int> scene;
  std::string sceneFile;
  std::string screenshot;
  std::string mode;  // "career", "free" or empty
  std::optional<int> level;
  std::optional<int> creature;
  bool events = false;
  std::vector<std::string> presses;  // --press: buttons to press, in order
  std::string record;                // --record: write the run's record here
  std::string replay;                // --replay: play this record again
};

// The outcome of reading the words: a command line to run, or what to print and the exit code
// (0 with the help text for --help; kUsageExit with one line naming the option at fault).
struct ParsedCommandLine {
  std::optional<CommandLine> line;
  int exitCode = 0;
  std::string message;  // set when there is no line: the help text, or the one-line error
};

// argv[0] is the program's name. A screenshot run steps fixed frames (--fast) and draws one
// frame unless --frames or --game-seconds says otherwise.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace app
