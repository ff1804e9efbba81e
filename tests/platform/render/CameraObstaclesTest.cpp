// Where a follow camera goes when a trunk, a rock, a cliff or the world's edge is in its way: it
// ends outside every solid, sees its pivot along a clear line and stays well away from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/CameraObstacles.h"
#include "platform/terrain/Heightmap.h"

using namespace platform;

namespace {

// A 64 m square, flat at 0 but for a cliff rising 3 m a metre east of x = 10.
Heightmap cliffGround() {
  const int res = 129;  // 0.5 m cells
  std::vector<float> h(static_cast<size_t>(res * res));
  for (int z = 0; z < res; ++z) {
    for (int x = 0; x < res; ++x) {
      const float wx = -32 + static_cast<float>(x) * 0.5f;
      h[static_cast<size_t>(z * res + x)] = wx > 10 ? (wx - 10) * 3 : 0;
    }
  }
  return {64, res, h};
}

struct Case {
  std::string name;
  glm::vec3 pivot;
  glm::vec3 desired;
  std::vector<glm::vec4> rocks;
  std::vector<Vegetation::Trunk> trunks;
  float nearest;  // metres from the pivot it must keep at least
};

TEST(CameraObstacles, ACameraEndsOutsideEverySolidWithAClearLineToItsPivot) {
  const Heightmap ground = cliffGround();
  constexpr float kClearance = 0.8f;
  const glm::vec3 pivot(0, 2.5f, 0);
  const glm::vec3 behind = pivot + glm::vec3(0, 3.8f, 9.5f);  // the ground camera's offset
  const std::vector<Case> cases = {
      {"open ground", pivot, behind, {}, {}, 10.2f},
      {"a trunk halfway", pivot, behind, {}, {Vegetation::Trunk{glm::vec3(0, 0, 4.5f), 0.3f, 6.0f}}, 4.8f},
      {"a trunk beside the creature", pivot, behind, {}, {Vegetation::Trunk{glm::vec3(0.2f, 0, 1.3f), 0.3f, 8.0f}}, 4.8f},
      {"a rock behind", pivot, behind, {glm::vec4(0, 3.5f, 6, 1.6f)}, {}, 4.8f},
      {"the cliff behind", glm::vec3(5, 2.5f, 0), glm::vec3(14.5f, 6.3f, 0), {}, {}, 4.8f},
      {"past the world's edge", glm::vec3(0, 2.5f, 26), glm::vec3(0, 6.3f, 35.5f), {}, {}, 4.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CameraObstacles solids(&ground, c.rocks, c.trunks);
    const glm::vec3 at = solids.place(c.pivot, c.desired, kClearance);
    EXPECT_FALSE(solids.blocked(at, kClearance * 0.99f)) << "inside or too near a solid";
    for (int s = 1; s < 50; ++s) {
      ASSERT_FALSE(solids.blocked(glm::mix(at, c.pivot, static_cast<float>(s) / 50), 0)) << "the line is cut at " << s;
    }
    EXPECT_GE(glm::length(at - c.pivot), c.nearest);
  }
}

}  // namespace
