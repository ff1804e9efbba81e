// The orbit camera round the creature (MouseOrbitImproved) and the helper that faces the main
// camera (Lookat), placed in the real game scene.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "creature/Lookat.h"
#include "creature/MouseOrbitImproved.h"
#include "creature/RotateCam.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "scenarios/GameSceneWorld.h"

namespace {

constexpr int kFreeModeStart = 1;

struct Orbit : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(game.loaded);
    game.run(2.2);  // the free-mode controls (and the swipe area that owns the look axes) are up
    platform::GameObject& camera = game.world->createObject("OrbitCam");
    orbit = &camera.addComponent<MouseOrbitImproved>();
    game.run(test::kFrame);
  }
  test::GameSceneWorld game{kFreeModeStart, 1, 0};
  MouseOrbitImproved* orbit = nullptr;
};

// The class's record puts the distance below its nearest; the first frame clamps it, and the
// zoom keeps it between 6 and 6.5 m.
TEST_F(Orbit, TheZoomStaysWithinTheRecordsDistances) {
  EXPECT_EQ(orbit->FO.get(), &game.object("Players/Emberback"));
  EXPECT_FLOAT_EQ(orbit->_stats.distance, 6);
  game.input->setScriptedAxis("Mouse ScrollWheel", -1);
  game.run(0.2);
  EXPECT_FLOAT_EQ(orbit->_stats.distance, 6.5f);
  game.input->setScriptedAxis("Mouse ScrollWheel", 1);
  game.run(0.2);
  EXPECT_FLOAT_EQ(orbit->_stats.distance, 6);
}

// A pitch swipe beyond the limits leaves the camera at -20 or 80 degrees.
TEST_F(Orbit, ThePitchStopsAtItsLimits) {
  game.input->setScriptedAxis("Mouse Y", -1);
  game.run(1);
  EXPECT_FLOAT_EQ(orbit->y, 80);
  game.input->setScriptedAxis("Mouse Y", 1);
  game.run(1);
  EXPECT_FLOAT_EQ(orbit->y, -20);
}

// With CamSpeed × Δt of 1 or more the camera is at its place at once: behind the creature along
// its view, `height` above.
TEST_F(Orbit, AFastGlideJumpsStraightToItsPlace) {
  orbit->CamSpeed = 1000;
  orbit->y = 0;
  game.run(test::kFrame);
  const glm::vec3 target = orbit->target->transform().position();
  const platform::Transform& t = orbit->gameObject().transform();
  EXPECT_NEAR(glm::distance(t.position(), target + t.rotation() * glm::vec3(0, 2, 6)), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(t.forward(), glm::normalize(target + glm::vec3(0, 2, 0) - t.position())), 1, 1e-3f);
}

// Lookat turns its object's forward axis to the main camera every physics step.
TEST(LookatHelper, FacesTheMainCamera) {
  test::GameSceneWorld game(kFreeModeStart, 1, 0);
  ASSERT_TRUE(game.loaded);
  platform::GameObject& sign = game.world->createObject("Sign");
  sign.transform().setPosition({5, 12, 5});
  sign.addComponent<Lookat>();
  game.run(0.5);
  const platform::Camera* camera = platform::Camera::main(*game.world);
  ASSERT_NE(camera, nullptr);
  const glm::vec3 toCamera = glm::normalize(camera->gameObject().transform().position() - sign.transform().position());
  EXPECT_GT(glm::dot(sign.transform().forward(), toCamera), 0.99f);
}

// A showcase orbit with speedMod 10 makes a circle in 1.8 s; with 0 it stays still.
TEST(RotateCamHelper, CirclesAtTwentyTimesItsSpeedDegreesASecond) {
  for (const float speed : {10.0f, 0.0f}) {
    test::GameSceneWorld game(kFreeModeStart, 1, 0);
    ASSERT_TRUE(game.loaded);
    platform::GameObject& centre = game.world->createObject("Centre");
    centre.transform().setPosition({0, 10, 0});
    platform::GameObject& camera = game.world->createObject("Cam");
    camera.transform().setPosition({0, 14, 10});
    auto& rotate = camera.addComponent<RotateCam>();
    rotate.target = &centre;
    rotate.speedMod = speed;
    game.run(test::kFrame);
    const glm::vec3 start = camera.transform().position();
    game.run(0.9);
    const glm::vec3 half = camera.transform().position();
    game.run(0.9);
    EXPECT_NEAR(glm::distance(camera.transform().position(), start), 0, 0.05f) << speed;
    EXPECT_NEAR(glm::distance(half, start), speed > 0 ? 20.0f : 0.0f, 0.2f) << speed;
  }
}

}  // namespace
