// What the renderer leaves out: things outside the view frustum and small things far away.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Settings.h"
#include "platform/render/Culling.h"

using namespace platform;

namespace {

// A camera at the origin looking down -Z, 60° high at 16:9, seeing 0.3 m to 900 m.
const glm::vec3 kEye(0.0f);
Frustum lookingDownMinusZ() {
  const glm::mat4 view = glm::lookAt(kEye, glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  return Frustum(glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 900.0f) * view);
}

TEST(Culling, KeepsWhatIsInViewAndDropsWhatIsBehindBesideOrBeyond) {
  const Frustum frustum = lookingDownMinusZ();
  const CullDistances distances;  // small: 1.5 m and under, dropped beyond 150 m
  struct CullCase {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool drawn;
  };
  const CullCase cases[] = {
      {"a tree ahead", {0, 0, -20}, 3.0f, true},
      {"an animal ahead", {2, 0, -30}, 1.0f, true},
      {"an animal behind the camera", {0, 0, 20}, 1.0f, false},
      {"a big thing behind, reaching into view", {0, 0, 2}, 5.0f, true},
      {"off to the side, past the frustum's edge", {60, 0, -20}, 1.0f, false},
      {"straddling the frustum's edge", {13, 0, -20}, 3.0f, true},
      {"past the far plane", {0, 0, -1000}, 50.0f, false},
      {"a small thing within its distance", {0, 0, -140}, 1.0f, true},
      {"a small thing beyond its distance", {0, 0, -160}, 1.0f, false},
      {"a large thing as far", {0, 0, -160}, 8.0f, true},
      {"just small, just within (edge at 150 m)", {0, 0, -151.5f}, 1.5f, true},
  };
  for (const CullCase& c : cases) {
    EXPECT_EQ(isDrawn(frustum, kEye, c.centre, c.radius, distances), c.drawn) << c.what;
  }
}

TEST(Culling, DistancesComeFromTheRenderSettings) {
  // A negative distance is nonsense: held at zero.
  const Settings settings(nlohmann::json::parse(
      R"({"render": {"smallThingRadius": 0.5, "smallThingDistance": 40, "grassDistance": -3}})"));
  const CullDistances d = CullDistances::fromSettings(settings);
  EXPECT_FLOAT_EQ(d.smallRadius, 0.5f);
  EXPECT_FLOAT_EQ(d.smallDistance, 40.0f);
  EXPECT_FLOAT_EQ(d.grassDistance, 0.0f);

  const Frustum frustum = lookingDownMinusZ();
  EXPECT_FALSE(isDrawn(frustum, kEye, {0, 0, -50}, 0.5f, d)) << "small by these settings, and beyond 40 m";
  EXPECT_TRUE(isDrawn(frustum, kEye, {0, 0, -50}, 1.0f, d)) << "not small by these settings";
}

}  // namespace
