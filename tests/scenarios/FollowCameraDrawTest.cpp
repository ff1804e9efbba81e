// The ground follow camera on the real game scene, drawn offscreen: walking into the thickest of
// the forest and on the rim at the world's edge, the creature shows on screen in every picture
// taken along the way (trees in front of it are thinned, trunks and the rim kept out of the
// way). The pictures are kept as follow_<walk>_<n>.png in the test's working folder. So does the
// showcase camera circling the creature in the cave's mouth, among the trees by the cave's hill
// (showcase_<n>.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/Display.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "scenarios/FollowCameraWalks.h"
#include "support/TestAccess.h"
#include "ui/GameUIManager.h"

namespace {

constexpr int kShotWidth = 640;
constexpr int kShotHeight = 360;

// Draws the view into `with`, and tells the share of it that changes when the creature is taken
// out of the picture: how much of the creature the camera shows.
double creatureShown(platform::World& world, platform::Display& display, platform::Renderer& renderer,
                     std::vector<std::uint8_t>& with) {
  display.captureNextFrame();
  platform::TestAccess::render(renderer, world);
  with = display.lastFrame();
  std::vector<platform::MeshRenderer*> meshes =
      BlendTreeController::Instance->gameObject().getComponentsInChildren<platform::MeshRenderer>();
  for (platform::MeshRenderer* m : meshes) m->setEnabled(false);
  display.captureNextFrame();
  platform::TestAccess::render(renderer, world);
  const std::vector<std::uint8_t>& without = display.lastFrame();
  size_t changed = 0;
  for (size_t i = 0; i + 3 < with.size(); i += 4) {
    changed += std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                   std::abs(with[i + 2] - without[i + 2]) > 24 ? 1 : 0;
  }
  for (platform::MeshRenderer* m : meshes) m->setEnabled(true);
  return static_cast<double>(changed) / (static_cast<double>(with.size()) / 4);
}

TEST(FollowCameraDrawn, TheCreatureShowsInTheForestAndAtTheWorldsEdge) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  platform::DisplayOptions options;
  options.width = kShotWidth;
  options.height = kShotHeight;
  options.offscreen = true;
  options.vsync = false;
  // Drawn only for the pictures (not as services, which would draw every frame).
  platform::Display display(options);
  platform::Renderer renderer(display);
  game.run(2.2);
  ASSERT_TRUE(BlendTreeController::Instance);
  for (const test::Walk& walk : test::cameraWalks(*game.world)) {
    SCOPED_TRACE(walk.name);
    std::string slug = walk.name;
    std::replace_if(slug.begin(), slug.end(), [](char c) { return c == ' ' || c == '\''; }, '_');
    int frame = 0;
    int pictures = 0;
    test::playWalk(game, walk, [&](const glm::vec3&, const glm::vec3&) {
      if (frame++ % 90 != 45) return;
      std::vector<std::uint8_t> seen;
      const double shown = creatureShown(*game.world, display, renderer, seen);
      platform::Display::writePng("follow_" + slug + "_" + std::to_string(pictures++) + ".png", kShotWidth, kShotHeight, seen);
      EXPECT_GT(shown, 0.004) << "picture " << pictures - 1;
    });
    EXPECT_GE(pictures, 3);
  }
}

TEST(ShowcaseCameraDrawn, TheCreatureShowsAllRoundItsCircleInTheCavesMouth) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  platform::DisplayOptions options;
  options.width = kShotWidth;
  options.height = kShotHeight;
  options.offscreen = true;
  options.vsync = false;
  platform::Display display(options);
  platform::Renderer renderer(display);
  game.run(2.2);
  ASSERT_TRUE(BlendTreeController::Instance && GameUIManager::Instance);
  test::placeCreature(game, {0, -31.5f}, 0);  // its back to the hill, as a won level 5 ends
  game.run(0.5);
  GameUIManager::Instance->TurnAnimCamOn();
  game.run(1.2);  // the blend to it is over
  // A picture every 1.5 s: a little less than a whole circle in ten.
  for (int picture = 0; picture < 10; ++picture) {
    std::vector<std::uint8_t> seen;
    const double shown = creatureShown(*game.world, display, renderer, seen);
    platform::Display::writePng("showcase_" + std::to_string(picture) + ".png", kShotWidth, kShotHeight, seen);
    EXPECT_GT(shown, 0.004) << "picture " << picture;
    game.run(1.5);
  }
}

}  // namespace
