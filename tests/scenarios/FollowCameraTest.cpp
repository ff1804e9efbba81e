// The ground follow camera on the real game scene: walking into the thickest of the forest and
// along the world's edge, every frame it stands outside every solid and sees the creature.

#include <gtest/gtest.h>

#include <string>

#include "scenarios/FollowCameraWalks.h"

namespace {

TEST(FollowCamera, StaysOutOfTreesRocksAndCliffsAndKeepsTheCreatureInView) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);  // the free-mode controls are on
  ASSERT_TRUE(BlendTreeController::Instance);
  const test::CameraCheck check(*game.world);
  for (const test::Walk& walk : test::cameraWalks(*game.world)) {
    SCOPED_TRACE(walk.name);
    int frame = 0;
    int wrong = 0;
    std::string first;
    test::playWalk(game, walk, [&](const glm::vec3& eye, const glm::vec3& focus) {
      const std::string fault = check.check(eye, focus);
      if (!fault.empty() && wrong++ == 0) {
        first = "frame " + std::to_string(frame) + ": " + fault + " eye " + std::to_string(eye.x) + "," +
                std::to_string(eye.y) + "," + std::to_string(eye.z);
      }
      ++frame;
    });
    EXPECT_GT(frame, 400);
    EXPECT_EQ(wrong, 0) << first;
  }
}

}  // namespace
