// The command line read without printing or exiting: the help text and every mistake come back
// to the caller with their exit code, a screenshot run gets its fixed frames, and the options'
// ranges and exclusions hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// Builds an argv around the words. The first entry fills the program-name slot, so the options
// start at index 1; the pointers borrow from `words`, which must stay alive until the parser
// returns.
app::ParsedCommandLine parse(const std::vector<std::string>& words) {
  std::vector<const char*> argv{"emberwing"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  return app::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, ReadsAStartIntoTheGame) {
  const auto parsed = parse({"--mode", "career", "--level", "3", "--creature", "1", "--seed", "7", "--press", "A/B",
                             "--press", "C", "--headless", "--fast", "--game-seconds", "2.5"});
  // Stops the test here when parsing failed, since the checks below dereference `line`; the
  // parser's message then shows why.
  ASSERT_TRUE(parsed.line) << parsed.message;
  EXPECT_EQ(parsed.line->mode, "career");
  EXPECT_EQ(parsed.line->level, 3);
  EXPECT_EQ(parsed.line->creature, 1);
  EXPECT_EQ(parsed.line->seed, 7u);
  // Repeated --press options add up in the order given, and "A/B" stays one entry, not split at
  // the slash.
  EXPECT_EQ(parsed.line->presses, (std::vector<std::string>{"A/B", "C"}));
  EXPECT_TRUE(parsed.line->headless && parsed.line->fast);
  EXPECT_DOUBLE_EQ(*parsed.line->gameSeconds, 2.5);
}

// A round count alone switches autoplay on, while --autoplay alone leaves the count empty rather
// than setting it to 1, so the two starts can be told apart.
TEST(CommandLine, RoundsOfAutoplayImplyTheBot) {
  auto parsed = parse({"--autoplay-rounds", "3"});
  ASSERT_TRUE(parsed.line) << parsed.message;
  EXPECT_TRUE(parsed.line->autoplay);
  EXPECT_EQ(parsed.line->autoplayRounds, 3);
  parsed = parse({"--autoplay"});
  ASSERT_TRUE(parsed.line);
  EXPECT_FALSE(parsed.line->autoplayRounds) << "plain --autoplay is one round, started in the game";
}

// Help yields no `line`, just as a mistake does; the exit code of 0 is what separates them.
TEST(CommandLine, HelpComesBackAsTextWithExitZero) {
  const auto parsed = parse({"--help"});
  EXPECT_FALSE(parsed.line);
  EXPECT_EQ(parsed.exitCode, 0);
  EXPECT_NE(parsed.message.find("--headless"), std::string::npos) << parsed.message;
}

TEST(CommandLine, AScreenshotRunStepsFixedFramesAndDrawsOneUnlessToldOtherwise) {
  auto parsed = parse({"--screenshot", "x.png"});
  ASSERT_TRUE(parsed.line);
  EXPECT_TRUE(parsed.line->fast);
  EXPECT_EQ(parsed.line->frames, 1);
  // A length in game seconds takes the place of the one-frame default, so `frames` stays empty.
  parsed = parse({"--screenshot", "x.png", "--game-seconds", "3"});
  ASSERT_TRUE(parsed.line);
  EXPECT_FALSE(parsed.line->frames);
}

// The table mixes bad values, an unknown option, options that exclude each other and an input
// script that does not exist. Each message must contain the option in `says`, which for
// --screenshot with --headless is the second one given.
TEST(CommandLine, EveryMistakeIsOneLineWithTheUsageExitCode) {
  struct Case {
    std::vector<std::string> words;
    const char* says;
  };
  for (const Case& c : {Case{{"--mode", "sideways"}, "--mode"}, Case{{"--scene", "3"}, "--scene"},
                        Case{{"--frames", "0"}, "--frames"}, Case{{"--level", "abc"}, "--level"},
                        Case{{"--bogus"}, "--bogus"}, Case{{"--scene", "1", "--scene-file", "a.json"}, "--scene"},
                        Case{{"--screenshot", "x.png", "--headless"}, "--headless"},
                        Case{{"--input-script", "/no/such/file.json"}, "--input-script"},
                        Case{{"--autoplay-rounds", "0"}, "--autoplay-rounds"},
                        Case{{"--autoplay-rounds", "2", "--demo"}, "--autoplay-rounds"}}) {
    const auto parsed = parse(c.words);
    // Names the case in any failure below; as these are EXPECTs, the remaining cases still run.
    SCOPED_TRACE(c.words.front());
    EXPECT_FALSE(parsed.line);
    EXPECT_EQ(parsed.exitCode, app::kUsageExit);
    // Even a trailing newline fails this, so printing the line end is left to the caller.
    EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
    EXPECT_NE(parsed.message.find(c.says), std::string::npos) << parsed.message;
  }
}

}  // namespace
