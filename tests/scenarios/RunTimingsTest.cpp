// --timings on the real scenes, headless: each milestone printed once, in the order it happened,
// and a scene called live only after the frame that ran it (the benchmark reads these lines).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/RunTimings.h"
#include "scenarios/GameSceneWorld.h"

namespace {

// The milestones' names from the printed lines ("timing: scene 1 live 12.3 ms (monotonic ...)").
std::vector<std::string> milestones(const std::string& printed) {
  std::vector<std::string> names;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("timing: ", 0), 0u) << line;
    const auto ms = line.find(" ms (monotonic ");
    EXPECT_NE(ms, std::string::npos) << line;
    const std::string head = line.substr(8, ms - 8);  // "<what> <ms>"
    names.push_back(head.substr(0, head.rfind(' ')));
  }
  return names;
}

struct Captured {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  ~Captured() {
    std::fclose(out);
    std::free(text);
  }
  std::string str() {
    std::fflush(out);
    return {text, size};
  }
};

TEST(RunTimings, TheSplashLoadsTheMenuAndEachMilestoneIsPrintedOnceInOrder) {
  test::GameSceneWorld game(1, 1, 0, game::kSplashScene);
  ASSERT_TRUE(game.loaded);
  Captured captured;
  game::RunTimings timings(std::chrono::steady_clock::now(), captured.out);
  timings.loadBegan(game::kSplashScene);
  timings.starting(*game.world);
  double t = 0;
  while (game.world->activeScene().buildIndex() != game::kMenuScene && t < 10) {
    timings.frameStarting();
    game.world->runFrame(test::kFrame);
    timings.frameRan(*game.world);
    t += test::kFrame;
  }
  ASSERT_EQ(game.world->activeScene().buildIndex(), game::kMenuScene);
  // The menu is live, but it has not run a frame yet.
  EXPECT_EQ(milestones(captured.str()),
            (std::vector<std::string>{"scene 0 load began", "first frame", "scene 0 live", "scene 1 load began"}));
  for (int i = 0; i < 3; ++i) {
    timings.frameStarting();
    game.world->runFrame(test::kFrame);
    timings.frameRan(*game.world);
  }
  EXPECT_EQ(milestones(captured.str()), (std::vector<std::string>{"scene 0 load began", "first frame", "scene 0 live",
                                                                  "scene 1 load began", "scene 1 live"}));
}

}  // namespace
