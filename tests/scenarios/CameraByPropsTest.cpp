// The cameras by the solid props on the real game scene (the home cave, the ruined tower, the
// bridge): the ground camera following the creature as it walks into the cave's mouth and turns
// its back to the hill, stands with its back to the tower, and crosses the bridge, and then the
// creature's showcase camera circling it at the cave, every frame stand outside every static
// collider and see the creature along a clear line.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/CameraBrain.h"
#include "scenarios/FollowCameraWalks.h"
#include "ui/GameUIManager.h"

namespace {

// Counts the frames a check finds wrong and keeps the first fault.
struct Faults {
  int frames = 0;
  int wrong = 0;
  std::string first;

  void note(const test::CameraCheck& check, const glm::vec3& eye, const glm::vec3& focus) {
    const std::string fault = check.check(eye, focus);
    if (!fault.empty() && wrong++ == 0) {
      first = "frame " + std::to_string(frames) + ": " + fault + " eye " + std::to_string(eye.x) + "," +
              std::to_string(eye.y) + "," + std::to_string(eye.z);
    }
    ++frames;
  }
};

// Heading in degrees: 0 north (-z), 90 east. The cave's mouth opens north at about z = -30, its
// hill behind it; the tower stands at (66, -46), 2 m in radius; the bridge crosses the gorge along
// x at z = 120, its deck at 7.5 m, the banks at 10 m.
std::vector<test::Walk> propWalks() {
  return {
      {"into the cave's mouth and back to the hill", {0, -38}, 180,
       {{2.5, 0.6f, 0}, {3.5, 0, 1}, {1, 0, 0}, {2, 0, -1}, {1.5, 0.4f, 0}}},
      {"back to the tower", {66, -41.5f}, 180, {{1, 0, 0}, {2.5, 0, 0.6f}, {2.5, 0, -0.6f}, {1.5, 0.4f, 0}}},
      {"across the bridge", {-157, 120}, 90, {{4, 0.7f, 0}, {2, 0, 1}, {2, 0.5f, 0}}},
  };
}

TEST(CameraByProps, TheFollowCameraStaysOutOfTheCaveTowerAndBridgeAndSeesTheCreature) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);  // the free-mode controls are on
  ASSERT_TRUE(BlendTreeController::Instance);
  const test::CameraCheck check(*game.world);
  for (const test::Walk& walk : propWalks()) {
    SCOPED_TRACE(walk.name);
    Faults faults;
    test::playWalk(game, walk, [&](const glm::vec3& eye, const glm::vec3& focus) { faults.note(check, eye, focus); });
    EXPECT_GT(faults.frames, 400);
    EXPECT_EQ(faults.wrong, 0) << faults.first;
  }
}

TEST(CameraByProps, TheShowcaseCameraCirclingTheCreatureAtTheCaveStaysOutOfTheHill) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);
  ASSERT_TRUE(BlendTreeController::Instance && GameUIManager::Instance);
  // In the cave's mouth with its back to the hill, as the bot ends level 5.
  test::placeCreature(game, {0, -31.5f}, 0);
  game.run(0.5);
  GameUIManager::Instance->TurnAnimCamOn();
  const auto* brain = game.world->service<platform::CameraBrain>();
  const test::CameraCheck check(*game.world);
  Faults faults;
  for (int i = 0; i < 12 * 60; ++i) {  // most of a turn
    game.world->runFrame(test::kFrame);
    const platform::VirtualCamera* live = brain->live();
    ASSERT_TRUE(live != nullptr && live->lookAt) << "the showcase camera films its focus";
    if (brain->blending()) continue;
    faults.note(check, platform::Camera::main(*game.world)->transform().position(),
                live->lookAt->transform().position() + live->lookAtOffset);
  }
  EXPECT_GT(faults.frames, 600);
  EXPECT_EQ(faults.wrong, 0) << faults.first;
}

}  // namespace
