// Drawing offscreen: the picture of a small landscape, and the shaders on both GL flavours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shapes.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Terrain.h"

using namespace platform;

namespace {

constexpr int kW = 320;
constexpr int kH = 180;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Mean colour of a band of rows [y0, y1).
Rgb bandMean(const std::vector<std::uint8_t>& px, int y0, int y1) {
  Rgb m;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>((y * kW + x) * 4);
      m.r += px[i];
      m.g += px[i + 1];
      m.b += px[i + 2];
    }
  }
  const double n = static_cast<double>((y1 - y0) * kW);
  return {m.r / n, m.g / n, m.b / n};
}

// A 128 m hilly square with a lake, a camera looking over it, a tree and a rock scatter.
void buildScene(World& world) {
  const int res = 65;
  std::vector<float> h(static_cast<size_t>(res * res));
  for (int z = 0; z < res; ++z) {
    for (int x = 0; x < res; ++x) {
      h[static_cast<size_t>(z * res + x)] = 4.0f + 3.0f * std::sin(static_cast<float>(x) * 0.3f) * std::cos(static_cast<float>(z) * 0.25f);
    }
  }
  GameObject& ground = world.createObject("Terrain");
  ground.addComponent<Terrain>().heightmap = std::make_shared<Heightmap>(128.0f, res, h, 2.0f);
  ground.addComponent<Vegetation>();
  GameObject& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  cam.transform().localPosition = {0, 25, 60};
  cam.transform().lookAt({0, 4, 0});
  GameObject& prop = world.createObject("Cave");
  prop.addComponent<MeshRenderer>().mesh = shapes::named("cave");
}

class Offscreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  // A kW x kH offscreen display with no vsync, and its renderer, added to the world.
  static Display& addOffscreenDisplay(World& world) {
    DisplayOptions o;
    o.width = kW;
    o.height = kH;
    o.offscreen = true;
    o.vsync = false;
    Display& display = world.addService<Display>(o);
    world.addService<Renderer>(display);
    return display;
  }
  // The same, with each finished 3D frame read back into `picture` (RGBA rows) by an overlay.
  static void addOffscreenDisplay(World& world, std::vector<std::uint8_t>& picture) {
    Display& display = addOffscreenDisplay(world);
    display.addOverlay([&display, &picture] { picture = display.readPixels(); });
  }
};

TEST_F(Offscreen, ALandscapeHasSkyAboveTerrainAndFollowsTheCamera) {
  World world;
  std::vector<std::uint8_t> picture;
  addOffscreenDisplay(world, picture);
  buildScene(world);

  world.runFrame(1.0 / 60);
  ASSERT_EQ(picture.size(), static_cast<size_t>(kW * kH * 4));
  EXPECT_GT(world.service<Renderer>()->lastFrame().triangles, 1000u);

  // Not one flat colour.
  const auto [lo, hi] = std::minmax_element(picture.begin(), picture.end());
  EXPECT_GT(*hi - *lo, 60) << "the picture is blank";
  // Sky on top: blue leads; ground below: green leads and it is darker than the sky.
  const Rgb sky = bandMean(picture, 0, kH / 10);
  const Rgb ground = bandMean(picture, kH * 8 / 10, kH);
  EXPECT_GT(sky.b, sky.r + 20) << "no sky at the top";
  EXPECT_GT(ground.g, ground.b) << "no grass at the bottom";
  EXPECT_LT(ground.r + ground.g + ground.b, sky.r + sky.g + sky.b);

  // Turn and move the camera: the picture changes.
  const std::vector<std::uint8_t> before = picture;
  GameObject* cam = world.find("Main Camera");
  ASSERT_NE(cam, nullptr);
  cam->transform().localPosition = {-40, 12, -30};
  cam->transform().lookAt({20, 5, 10});
  world.runFrame(1.0 / 60);
  size_t changed = 0;
  for (size_t i = 0; i < picture.size(); i += 4) changed += picture[i] != before[i] || picture[i + 1] != before[i + 1];
  EXPECT_GT(changed, picture.size() / 4 / 5) << "a fifth of the pixels at least should differ";
}

// A light-casting effect (fire breath) warms what is near it, and only while its particles are
// out: the ground under an effect of near-invisible particles turns redder, then back.
TEST_F(Offscreen, AFireEffectLightsTheGroundNearIt) {
  World world;
  std::vector<std::uint8_t> picture;
  addOffscreenDisplay(world, picture);
  buildScene(world);
  GameObject& fire = world.createObject("Fire");
  fire.transform().localPosition = {0, 8, 20};
  auto& effect = fire.addComponent<ParticleSystem>();
  effect.playOnAwake = false;
  effect.size = effect.endSize = 0.001f;
  effect.speed = 0.2f;
  effect.rate = 60;
  effect.lifetime = 0.5f;
  effect.light = 3;
  effect.lightRange = 25;
  auto middle = [&] { return bandMean(picture, kH * 4 / 10, kH * 8 / 10); };
  world.runFrames(2, 1.0 / 60);
  const Rgb unlit = middle();
  effect.Play();
  world.runFrames(40, 1.0 / 60);
  const Rgb lit = middle();
  EXPECT_GT(lit.r, unlit.r + 8);
  EXPECT_GT(lit.r - unlit.r, lit.b - unlit.b);
  effect.Stop();
  world.runFrames(40, 1.0 / 60);
  EXPECT_NEAR(middle().r, unlit.r, 2);
}

// What is drawn after the solid things (bars and labels, the see-through things) is drawn from
// both sides, whatever the solid things before it left culled: a bar seen from either side
// shows, and its white label too.
TEST_F(Offscreen, BarsAndLabelsShowOverTheLandscapeFromEitherSide) {
  World world;
  std::vector<std::uint8_t> picture;
  addOffscreenDisplay(world, picture);
  buildScene(world);
  GameObject& animal = world.createObject("Animal");
  animal.transform().localPosition = {0, 8, 30};
  auto& bar = animal.addComponent<Billboard>();
  bar.size = {8, 1.5f};
  bar.color = {1, 0, 1, 1};  // magenta: nowhere else in the scene
  bar.label = "DEER";
  bar.labelHeight = 2.5f;
  const auto count = [&](auto&& is) {
    size_t n = 0;
    for (size_t i = 0; i < picture.size(); i += 4) n += is(picture[i], picture[i + 1], picture[i + 2]) ? 1 : 0;
    return n;
  };
  const auto magenta = [](int r, int g, int b) { return r > 200 && b > 200 && g < 60; };
  const auto white = [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; };
  world.runFrame(1.0 / 60);
  const size_t whiteWithout = [&] {
    bar.label.clear();
    world.runFrame(1.0 / 60);
    return count(white);
  }();
  bar.label = "DEER";
  for (const glm::vec3 eye : {glm::vec3(0, 25, 60), glm::vec3(0, 25, 0)}) {
    GameObject* cam = world.find("Main Camera");
    cam->transform().localPosition = eye;
    cam->transform().lookAt(animal.transform().position());
    world.runFrame(1.0 / 60);
    EXPECT_GT(count(magenta), 200u) << "the bar, seen from z " << eye.z;
    EXPECT_GT(count(white), whiteWithout + 50) << "the label, seen from z " << eye.z;
  }
}

// The sky shows the sun where it stands, wherever it falls on the screen (its direction is
// worked out at the screen's corners and interpolated), and deepens from the horizon upwards.
TEST_F(Offscreen, TheSunShowsWhereItStandsAndTheSkyDeepensUpwards) {
  World world;
  std::vector<std::uint8_t> picture;
  addOffscreenDisplay(world, picture);
  GameObject& cam = world.createObject("Main Camera");
  cam.addComponent<Camera>();
  const Renderer& renderer = *world.service<Renderer>();
  // The look's defaults: the sun 38 degrees up, 215 degrees round from the north.
  const float elevation = glm::radians(38.0f);
  const float azimuth = glm::radians(215.0f);
  const glm::vec3 sun = glm::normalize(glm::vec3(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                                                 -std::cos(azimuth) * std::cos(elevation)));
  const glm::vec3 side = glm::normalize(glm::cross(sun, glm::vec3(0, 1, 0)));
  struct Aim {
    const char* what;
    glm::vec3 at;
  };
  for (const Aim& aim : {Aim{"straight at it", sun}, Aim{"beside and below it", sun + side * 0.25f - glm::vec3(0, 0.12f, 0)}}) {
    cam.transform().lookAt(aim.at * 100.0f);
    world.runFrame(1.0 / 60);
    glm::vec2 expected;
    ASSERT_TRUE(renderer.worldToScreen(sun * 500.0f, expected));
    // The middle of the white disc.
    glm::dvec2 sum(0);
    int white = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>((y * kW + x) * 4);
        if (picture[i] < 250 || picture[i + 1] < 250 || picture[i + 2] < 250) continue;
        sum += glm::dvec2(x + 0.5, y + 0.5);
        ++white;
      }
    }
    ASSERT_GT(white, 10) << "no sun, " << aim.what;
    EXPECT_LT(white, kW * kH / 20) << "the sun's disc is small, " << aim.what;
    EXPECT_LT(glm::distance(sum / static_cast<double>(white), glm::dvec2(expected)), 2.0) << aim.what;
  }
  // Level, the sun behind: deeper blue (less red) towards the top than at the horizon.
  cam.transform().lookAt(-glm::vec3(sun.x, 0, sun.z) * 100.0f);
  world.runFrame(1.0 / 60);
  const Rgb top = bandMean(picture, 0, kH / 10);
  const Rgb horizon = bandMean(picture, kH / 2 - 2, kH / 2 + 2);
  EXPECT_LT(top.r, horizon.r - 30);
  EXPECT_GT(top.b, top.r + 40);
}

// A particle is a round spot that fades towards its rim: its quad's corners leave the picture
// as it was, whether the particle glows (added) or covers (blended).
TEST_F(Offscreen, AParticleIsARoundSpotThatLeavesItsQuadsCornersUntouched) {
  for (const bool additive : {true, false}) {
    SCOPED_TRACE(additive ? "added" : "blended");
    World world;
    std::vector<std::uint8_t> picture;
    addOffscreenDisplay(world, picture);
    GameObject& cam = world.createObject("Main Camera");
    cam.addComponent<Camera>();
    cam.transform().localPosition = {0, 2, 10};
    cam.transform().lookAt({0, 2, 0});
    world.runFrame(1.0 / 60);
    const std::vector<std::uint8_t> sky = picture;

    GameObject& spot = world.createObject("Spot");
    spot.transform().localPosition = {0, 2, 0};
    auto& p = spot.addComponent<ParticleSystem>();
    p.looping = false;
    p.burst = 1;
    p.rate = 0;
    p.speed = 0;
    p.lifetime = 100;
    p.size = p.endSize = 2;
    p.startColor = p.endColor = {1, 0.1f, 0.1f, 1};
    p.additive = additive;
    p.Play();
    world.runFrame(1.0 / 60);
    ASSERT_EQ(p.particles().size(), 1u);

    const Renderer& renderer = *world.service<Renderer>();
    const auto pixel = [&](const glm::vec3& point) {
      glm::vec2 at;
      EXPECT_TRUE(renderer.worldToScreen(point, at));
      const int x = std::clamp(static_cast<int>(at.x), 0, kW - 1);
      const int y = std::clamp(static_cast<int>(at.y), 0, kH - 1);
      return static_cast<size_t>((y * kW + x) * 4);
    };
    const size_t middle = pixel({0, 2, 0});
    EXPECT_GT(std::abs(picture[middle] - sky[middle]) + std::abs(picture[middle + 1] - sky[middle + 1]), 60)
        << "no spot in the middle";
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(1, 1)}) {
      const size_t i = pixel(glm::vec3(corner * 0.85f * 2.0f, 0) + glm::vec3(0, 2, 0));
      for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(picture[i + c], sky[i + c]) << "corner " << corner.x << ", " << corner.y;
      }
    }
  }
}

// A window on SDL's offscreen driver is seen by nobody: with vsync asked for, presenting still
// waits for no screen, so the display must not claim to pace the frames (the game loop would
// then neither sleep nor limit the frames in flight, and queue drawing without end).
TEST_F(Offscreen, AWindowOnTheOffscreenDriverDoesNotClaimToPaceFrames) {
  DisplayOptions o;
  o.width = kW;
  o.height = kH;
  o.offscreen = false;
  o.vsync = true;
  Display display(o);
  EXPECT_FALSE(display.vsync());
}

TEST_F(Offscreen, ScreenshotIsAPng) {
  World world;
  DisplayOptions o;
  o.width = kW;
  o.height = kH;
  o.offscreen = true;
  Display& display = world.addService<Display>(o);
  world.addService<Renderer>(display);
  const auto file = std::filesystem::temp_directory_path() / "emberwing-render-test.png";
  EXPECT_FALSE(display.saveLastFrame(file)) << "nothing drawn yet";
  buildScene(world);
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(display.saveLastFrame(file)) << "a frame not asked for is not read back";
  display.captureNextFrame();
  world.runFrame(1.0 / 60);
  ASSERT_TRUE(display.saveLastFrame(file));
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(file);
}

TEST_F(Offscreen, ShadersBuildOnOpenGlEs3) {
  World world;
  DisplayOptions o;
  o.width = kW;
  o.height = kH;
  o.offscreen = true;
  o.gles = true;
  Display& display = world.addService<Display>(o);
  ASSERT_TRUE(display.isGles());
  EXPECT_STREQ(display.glslVersion(), "#version 300 es");
  EXPECT_NO_THROW(world.addService<Renderer>(display));
  buildScene(world);
  GameObject& fire = world.createObject("Fire");
  fire.addComponent<ParticleSystem>().applyPreset("fire");
  EXPECT_NO_THROW(world.runFrames(3, 1.0 / 60));
}

// A script that destroys an object from its update: after the frame's first safe point, so the
// object still exists (being destroyed) when the frame is drawn.
struct DestroyRendererInUpdate : Behaviour {
  GameObject* target = nullptr;
  void update() override {
    if (target != nullptr) world().destroy(*target);
    target = nullptr;
  }
};

// What is drawn follows what is switched on: off is not drawn, on again is, destroyed is gone
// from the destroy call on.
TEST_F(Offscreen, OnlyMeshesSwitchedOnAreDrawn) {
  World world;
  addOffscreenDisplay(world);
  Renderer& renderer = *world.service<Renderer>();
  GameObject& cam = world.createObject("Main Camera");
  cam.addComponent<Camera>();
  cam.transform().localPosition = {0, 0, 10};
  auto prop = [&](const char* name, float x) -> GameObject& {
    GameObject& box = world.createObject(name);
    box.addComponent<MeshRenderer>().mesh = shapes::named("box");
    box.transform().localPosition = {x, 0, 0};
    return box;
  };
  GameObject& a = prop("A", -2);
  GameObject& b = prop("B", 2);
  world.runFrame(1.0 / 60);
  // Counted in triangles: small meshes are drawn together in one call.
  const std::size_t both = renderer.lastFrame().triangles;
  const std::size_t one = shapes::named("box")->triangleCount();

  a.setActive(false);
  world.runFrame(1.0 / 60);
  EXPECT_EQ(renderer.lastFrame().triangles, both - one) << "an object switched off";
  a.setActive(true);
  b.getComponent<MeshRenderer>()->setEnabled(false);
  world.runFrame(1.0 / 60);
  EXPECT_EQ(renderer.lastFrame().triangles, both - one) << "a renderer switched off";
  b.getComponent<MeshRenderer>()->setEnabled(true);
  world.runFrame(1.0 / 60);
  EXPECT_EQ(renderer.lastFrame().triangles, both) << "both on again";

  world.createObject("Script").addComponent<DestroyRendererInUpdate>().target = &a;
  world.runFrame(1.0 / 60);
  EXPECT_EQ(renderer.lastFrame().triangles, both - one) << "destroyed in the frame it is drawn";
  world.runFrame(1.0 / 60);
  EXPECT_EQ(renderer.lastFrame().triangles, both - one);
}

}  // namespace
