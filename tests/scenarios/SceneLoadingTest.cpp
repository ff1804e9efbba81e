// Loading the real game scene: a load that fails takes the in-game loading screen away again,
// so the panel behind it answers (it used to stay up for good); the first load of the game scene
// bakes its navigation mesh on the loading thread while the bar moves, and animals walk on it.

#include <set>

#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationService.h"
#include "scenarios/GameSceneWorld.h"
#include "support/RunUntil.h"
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

TEST(SceneLoading, TheGameScenesNavigationMeshIsBakedWhileTheBarMovesAndAnimalsWalkOnIt) {
  // From the menu, on a fresh data folder: nothing cached, so the mesh is built.
  test::GameSceneWorld game(game::StartChoice{.mode = 1, .level = 1, .creature = 0}, game::kMenuScene,
                            EMBERWING_CONTENT_DIR, {});
  ASSERT_TRUE(game.loaded);
  game.world->scenes().setWaitForLoadingThread(false);  // as in real time: frames go on during the bake
  auto load = game.world->scenes().loadSceneAsync(game::kGameScene);
  std::set<float> duringBake;
  ASSERT_TRUE(test::runUntil(*game.world, [&] {
    const float p = load->progress();
    if (p > 0.6f && p < 0.9f) duringBake.insert(p);
    return load->isDone();
  }));
  EXPECT_GE(duringBake.size(), 3u) << "the bar moves while the mesh is built";

  const auto* nav = game.world->service<platform::NavigationService>();
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_TRUE(nav->lastBake().whileLoading) << "made on the loading thread, not when the scene went live";
  EXPECT_FALSE(nav->lastBake().fromCache);
  EXPECT_GT(nav->lastBake().tiles, 0);

  // The animals walk on it as after any bake.
  game.run(3.0);
  int walking = 0;
  int onMesh = 0;
  for (const platform::NavMeshAgent* agent : game.world->findAll<platform::NavMeshAgent>()) {
    if (!agent->isActiveAndEnabled() || agent->followsObject) continue;
    onMesh += agent->isOnNavMesh() ? 1 : 0;
    walking += glm::length(agent->velocity()) > 0.1f ? 1 : 0;
  }
  EXPECT_GT(onMesh, 10);
  EXPECT_GT(walking, 0);
}

}  // namespace
