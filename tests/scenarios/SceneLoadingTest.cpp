// The in-game interface's loading screen on the real game scene: a load that fails takes the
// screen away again, so the panel behind it answers (it used to stay up for good).

#include <gtest/gtest.h>

#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

TEST(SceneLoading, AFailedLoadTakesTheInGameLoadingScreenAway) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.world->onContentError = [](const std::string&) {};
  game.run(0.2);
  GameUIManager& ui = *GameUIManager::Instance;
  ui.SceneToLoad = 9;  // no such scene in the build
  ui.LoadingLevel();
  game.run(0.2);
  EXPECT_FALSE(ui.LoadingScreen->activeSelf());
  EXPECT_EQ(game.world->activeScene().name(), "game");
  // A load that works afterwards shows the screen again and gets there.
  ui.HomeButton();
  EXPECT_TRUE(ui.LoadingScreen->activeSelf());
  game.runUntil([&] { return game.world->activeScene().name() == "menu"; }, 30);
  EXPECT_EQ(game.world->activeScene().name(), "menu");
}

}  // namespace
