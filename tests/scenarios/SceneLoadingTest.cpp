// Loading the real game scene: a load that fails takes the in-game loading screen away again,
// so the panel behind it answers (it used to stay up for good); the first load of the game scene
// bakes its navigation mesh on the loading thread while the bar moves, and animals walk on it;
// every scene's navigation input read while it loads is the one it has live, so that mesh is the
// one used; the menu, where nothing walks, has no mesh at all.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Service.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/navigation/NavigationService.h"
#include "scenarios/GameSceneWorld.h"
#include "support/RunUntil.h"
#include "ui/GameUIManager.h"

namespace {

// The navigation input of a scene as it is staged, and of the world when it has gone live
// (services are called in order, and this one comes after the navigation service).
class InputAtLoad : public platform::Service {
 public:
  std::optional<platform::NavMeshInput> staged;
  std::optional<platform::NavMeshInput> live;

 private:
  void sceneStaged(platform::World&, platform::Scene& scene, platform::ScenePreparation&) override {
    staged = platform::NavMeshInput::fromStagedScene(scene);
  }
  void sceneActivated(platform::World& world, platform::Scene&) override { live = platform::NavMeshInput::fromWorld(world); }
};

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
                            EMBERWING_CONTENT_DIR, /*cacheDir=*/{});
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

TEST(SceneLoading, EveryScenesNavigationInputReadWhileItLoadsIsTheOneItHasLive) {
  // Every scene file of the content, the splash last: once live it starts the menu's load itself.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(EMBERWING_CONTENT_DIR "/scenes")) {
    if (entry.path().string().ends_with(".scene.json")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    const bool aSplash = a.filename() == "splash.scene.json";
    return aSplash != (b.filename() == "splash.scene.json") ? !aSplash : a < b;
  });
  ASSERT_GE(files.size(), 3u);
  test::GameSceneWorld game(game::StartChoice{.mode = 1, .level = 1, .creature = 0}, game::kMenuScene);
  ASSERT_TRUE(game.loaded);
  auto& probe = game.world->addService<InputAtLoad>();
  int withGround = 0;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    probe.staged.reset();
    probe.live.reset();
    auto load = game.world->scenes().loadSceneFileAsync(file);
    ASSERT_TRUE(test::runUntil(*game.world, [&] { return load->isDone() || load->failed(); }));
    ASSERT_FALSE(load->failed()) << load->error();
    ASSERT_TRUE(probe.staged && probe.live);
    EXPECT_EQ(probe.staged->vertices.size(), probe.live->vertices.size()) << "the ground and the solid props";
    EXPECT_EQ(probe.staged->obstacles.size(), probe.live->obstacles.size()) << "the cut-outs";
    EXPECT_EQ(probe.staged->hash(), probe.live->hash());
    withGround += probe.live->empty() ? 0 : 1;
  }
  EXPECT_GE(withGround, 2) << "the menu's and the game's valleys at least";
}

TEST(SceneLoading, TheMenuHasNoNavigationMeshAndTheGameSceneAfterItHasItsOwn) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  const auto* nav = game.world->service<platform::NavigationService>();
  ASSERT_TRUE(nav->hasMesh());
  const std::uint64_t gameKey = nav->lastBake().key;

  game.world->scenes().setWaitForLoadingThread(false);
  auto menu = game.world->scenes().loadSceneAsync(game::kMenuScene);
  ASSERT_TRUE(test::runUntil(*game.world, [&] { return menu->isDone(); }));
  game.run(0.5);
  EXPECT_FALSE(nav->hasMesh());
  EXPECT_EQ(nav->lastBake().key, 0u) << "the menu's mesh is neither built nor read";
  EXPECT_EQ(nav->lastBake().tiles, 0);

  auto again = game.world->scenes().loadSceneAsync(game::kGameScene);
  ASSERT_TRUE(test::runUntil(*game.world, [&] { return again->isDone(); }));
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_TRUE(nav->lastBake().whileLoading);
  EXPECT_EQ(nav->lastBake().key, gameKey);
}

}  // namespace
