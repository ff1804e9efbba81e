// The camera brain: which virtual camera is live, blending on a switch, and keeping follow
// cameras out of the ground.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "platform/terrain/Terrain.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Rig {
  World world;
  CameraBrain& brain = world.addService<CameraBrain>();
  GameObject& main = world.createObject("Main Camera");
  Rig() { main.addComponent<Camera>(); }

  VirtualCamera& fixedCamera(const char* name, glm::vec3 at, int priority) {
    GameObject& o = world.createObject(name);
    o.transform().localPosition = at;
    auto& v = o.addComponent<VirtualCamera>();
    v.priority = priority;
    v.blendSeconds = 0.5f;
    return v;
  }
};

TEST(CameraBrain, FollowsTheLiveCameraAndBlendsOnASwitch) {
  Rig rig;
  VirtualCamera& ground = rig.fixedCamera("Ground", {0, 2, 0}, 10);
  VirtualCamera& fly = rig.fixedCamera("Fly", {100, 50, 0}, 10);
  fly.gameObject().setActive(false);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &ground);
  EXPECT_EQ(rig.main.transform().position(), glm::vec3(0, 2, 0)) << "the first camera cuts in";

  // The script's switch: ground camera off, flight camera on.
  ground.gameObject().setActive(false);
  fly.gameObject().setActive(true);
  rig.world.runFrames(15, kFrame);  // a quarter second into a half-second blend
  EXPECT_EQ(rig.brain.live(), &fly);
  EXPECT_TRUE(rig.brain.blending());
  const float x = rig.main.transform().position().x;
  EXPECT_GT(x, 5.0f);
  EXPECT_LT(x, 95.0f);
  rig.world.runFrames(30, kFrame);
  EXPECT_FALSE(rig.brain.blending());
  EXPECT_NEAR(glm::distance(rig.main.transform().position(), glm::vec3(100, 50, 0)), 0.0f, 1e-3f);

  // A showcase camera of higher priority takes over; switching it off hands back.
  VirtualCamera& show = rig.fixedCamera("Showcase", {-20, 5, 0}, 20);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &show);
  show.setEnabled(false);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &fly);
}

TEST(CameraBrain, EqualPriorityGoesToTheCameraSwitchedOnLast) {
  Rig rig;
  VirtualCamera& a = rig.fixedCamera("A", {1, 0, 0}, 5);
  VirtualCamera& b = rig.fixedCamera("B", {2, 0, 0}, 5);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &b);
  a.gameObject().setActive(false);
  a.gameObject().setActive(true);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &a);
}

// A script that destroys an object from its update, before the cameras are placed that frame.
struct DestroyInUpdate : Behaviour {
  GameObject* target = nullptr;
  void update() override {
    if (target != nullptr) world().destroy(*target);
    target = nullptr;
  }
};

TEST(CameraBrain, ADestroyedCameraHandsBackInTheFrameOfTheDestroy) {
  Rig rig;
  VirtualCamera& ground = rig.fixedCamera("Ground", {0, 2, 0}, 10);
  VirtualCamera& show = rig.fixedCamera("Showcase", {-20, 5, 0}, 20);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &show);
  rig.world.createObject("Script").addComponent<DestroyInUpdate>().target = &show.gameObject();
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &ground);
  rig.world.runFrame(kFrame);
  EXPECT_EQ(rig.brain.live(), &ground);
}

TEST(CameraBrain, AFollowCameraLooksAtItsTargetAndStaysOutOfTheHill) {
  Rig rig;
  // Flat ground at 0 with a 20 m hill behind the followed object (+Z is behind it).
  const int res = 33;
  std::vector<float> h(static_cast<size_t>(res * res), 0.0f);
  for (int z = 0; z < res; ++z) {
    for (int x = 0; x < res; ++x) {
      const float wx = -32.0f + static_cast<float>(x) * 2, wz = -32.0f + static_cast<float>(z) * 2;
      if (wz > 4 && wz < 20 && std::abs(wx) < 10) h[static_cast<size_t>(z * res + x)] = 20.0f;
    }
  }
  GameObject& ground = rig.world.createObject("Terrain");
  ground.addComponent<Terrain>().heightmap = std::make_shared<Heightmap>(64.0f, res, h);
  GameObject& player = rig.world.createObject("Player");
  GameObject& cam = rig.world.createObject("Follow");
  auto& v = cam.addComponent<VirtualCamera>();
  v.follow = Ref<GameObject>(player);
  v.lookAt = Ref<GameObject>(player);
  v.followOffset = {0, 3, 9};

  rig.world.runFrame(kFrame);
  const glm::vec3 p = rig.main.transform().position();
  const Heightmap& map = *ground.getComponent<Terrain>()->heightmap;
  EXPECT_GT(p.y, map.height(p.x, p.z)) << "the camera is inside the ground";
  EXPECT_LT(p.z, 4.5f) << "pulled in in front of the hill, along the line of sight";
  EXPECT_GT(p.z, 0.0f);
  const glm::vec3 toTarget = glm::normalize(player.transform().position() + v.lookAtOffset - p);
  EXPECT_GT(glm::dot(rig.main.transform().forward(), toTarget), 0.999f);

  // Without the hill in the way the camera sits at its offset.
  player.transform().localPosition = {0, 0, -20};
  rig.world.runFrames(120, kFrame);
  EXPECT_NEAR(glm::distance(rig.main.transform().position(), glm::vec3(0, 3, -11)), 0.0f, 0.05f);
}

}  // namespace
