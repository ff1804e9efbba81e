// Where a follow camera goes when a trunk, a rock, a cliff, the world's edge or a prop the physics
// world holds (a wall, a roof, a box round the pivot) is in its way: it ends outside every solid,
// sees its pivot along a clear line and stays well away from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/MeshCollider.h"
#include "platform/render/CameraObstacles.h"
#include "platform/render/Shapes.h"
#include "platform/terrain/Heightmap.h"
#include "support/PhysicsScene.h"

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

// A prop in the physics world: a static box, or the same box as a triangle mesh (the cave's and
// the landmarks' kind of collider).
struct Prop {
  glm::vec3 centre;
  glm::vec3 size;
  bool mesh;
};

struct PropCase {
  std::string name;
  std::vector<Prop> props;
  float nearest;  // metres from the pivot it must keep at least
};

TEST(CameraObstacles, AroundPropsTheCameraEndsOutsideThemWithAClearLineToItsPivot) {
  const Heightmap ground = cliffGround();
  constexpr float kClearance = 0.8f;
  const glm::vec3 pivot(0, 2.5f, 0);
  const glm::vec3 behind = pivot + glm::vec3(0, 3.8f, 9.5f);
  const std::vector<PropCase> cases = {
      {"a wall behind", {{glm::vec3(0, 4, 5.5f), glm::vec3(8, 8, 0.6f), false}}, 2.4f},
      {"a wall of triangles behind", {{glm::vec3(0, 4, 5.5f), glm::vec3(8, 8, 0.6f), true}}, 2.4f},
      {"a roof over the pivot", {{glm::vec3(0, 4.3f, 0), glm::vec3(30, 0.6f, 30), true}}, 4.8f},
      {"a box holding the pivot", {{glm::vec3(0, 2.5f, 0), glm::vec3(3, 0.6f, 10), false}}, 4.8f},
  };
  for (const PropCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::PhysicsScene s;
    for (const Prop& p : c.props) {
      GameObject& o = s.world.createObject("Prop");
      o.transform().localPosition = p.centre;
      if (p.mesh) {
        const MeshData box = shapes::box(p.size, glm::vec4(1.0f));
        auto& m = o.addComponent<MeshCollider>();
        m.vertices = box.positions;
        m.triangles = {box.indices.begin(), box.indices.end()};
      } else {
        o.addComponent<BoxCollider>().size = p.size;
      }
    }
    // The moving things are never props: a body standing where the camera wants to be.
    GameObject& animal = s.body("Animal", pivot + glm::vec3(0, 3.2f, 8), true);
    animal.addComponent<BoxCollider>().size = glm::vec3(2.0f);
    QueryFilter props;
    props.onlyStatic = true;
    const std::vector<Ref<Collider>> holding = s.physics.overlapSphere(pivot, 0.1f, props);
    const CameraObstacles solids(&ground, {}, {}, &s.physics);
    const glm::vec3 at = solids.place(pivot, behind, kClearance);
    EXPECT_FALSE(solids.blocked(at, kClearance * 0.99f)) << "inside or too near a solid";
    EXPECT_TRUE(s.physics.overlapSphere(at, kClearance * 0.99f, props).empty()) << "inside or too near a prop";
    RaycastHit hit;
    const bool cut = s.physics.raycast(at, pivot - at, glm::length(pivot - at), hit, props) &&
                     std::none_of(holding.begin(), holding.end(), [&](const Ref<Collider>& h) { return h.get() == hit.collider.get(); });
    EXPECT_FALSE(cut) << "the line to the pivot is cut at " << hit.point.x << "," << hit.point.y << "," << hit.point.z;
    EXPECT_GE(glm::length(at - pivot), c.nearest);
  }
}

}  // namespace
