#pragma once
// Walks for the follow-camera tests on the real game scene: into the thickest of the forest and
// along the world's edge, with the ground camera following. `CameraCheck` tells, from the
// scene's own solids (the terrain, the trunks and the rocks, and every static collider the
// physics world holds: the cave, the landmarks, the bridge), whether the camera stands outside
// every one of them and sees the creature past all of them.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "creature/BlendTreeController.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "scenarios/GameSceneWorld.h"

namespace test {

// One stretch of a walk: the stick held for a while.
struct Leg {
  double seconds;
  float forward;  // "Vertical"
  float turn;     // "Horizontal"
};

struct Walk {
  std::string name;
  glm::vec2 start;   // x, z
  float heading;     // degrees, 0 north (-z), growing to the right
  std::vector<Leg> legs;
};

inline const platform::Vegetation& vegetationOf(const platform::World& world) {
  return *world.findAll<platform::Vegetation>().at(0);
}

// The 8 m grid point with the most trunks within 10 m: the thickest of the forest.
inline glm::vec2 thickestForest(const platform::World& world) {
  const auto& trunks = vegetationOf(world).trunks();
  glm::vec2 best(0);
  int most = -1;
  for (float x = -200; x <= 200; x += 8) {
    for (float z = -200; z <= 200; z += 8) {
      int n = 0;
      for (const auto& t : trunks) n += glm::length(glm::vec2(t.base.x - x, t.base.z - z)) < 10 ? 1 : 0;
      if (n > most) {
        most = n;
        best = {x, z};
      }
    }
  }
  return best;
}

// Puts the creature down at a place and heading, as the game manager's spawn does, and lets the
// follow camera cut there.
inline void placeCreature(GameSceneWorld& game, glm::vec2 at, float headingDegrees) {
  BlendTreeController& c = *BlendTreeController::Instance;
  const float ground = platform::Terrain::find(*game.world)->heightmap->height(at.x, at.y);
  auto* body = c.gameObject().getComponent<platform::Rigidbody>();
  if (body != nullptr) body->setEnabled(false);
  c.transform().setPosition({at.x, ground + 0.2f, at.y});
  c.transform().setRotation(glm::angleAxis(glm::radians(-headingDegrees), glm::vec3(0, 1, 0)));
  if (body != nullptr) body->setEnabled(true);
  if (auto* brain = game.world->service<platform::CameraBrain>(); brain != nullptr && brain->live() != nullptr) {
    brain->live()->needsSnap = true;
  }
}

// What one frame's view gets wrong, empty when nothing.
class CameraCheck {
 public:
  explicit CameraCheck(const platform::World& world)
      : map_(*platform::Terrain::find(world)->heightmap), veg_(vegetationOf(world)),
        physics_(*world.service<platform::PhysicsWorld>()) {
    statics_.onlyStatic = true;
    statics_.ignoreRoot = &veg_.gameObject();  // its rocks' and trunks' solids: checked by their drawn shapes
  }

  static constexpr float kNear = 0.3f;  // metres: the camera's near plane; closer solids are inside the view

  [[nodiscard]] std::string check(const glm::vec3& eye, const glm::vec3& focus) const {
    std::ostringstream out;
    const float half = map_.size() * 0.5f;
    if (std::fabs(eye.x) > half - kNear || std::fabs(eye.z) > half - kNear) out << "past the world's edge; ";
    if (eye.y < map_.height(eye.x, eye.z) + kNear) out << "in the ground; ";
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.785398f;
      const glm::vec2 q(eye.x + kNear * std::cos(a), eye.z + kNear * std::sin(a));
      if (map_.height(q.x, q.y) > eye.y) {
        out << "in a cliff face; ";
        break;
      }
    }
    for (const auto& t : veg_.trunks()) {
      if (inTrunk(t, eye, kNear)) out << "in a trunk at " << t.base.x << "," << t.base.z << "; ";
    }
    for (const glm::vec4& r : veg_.obstacles()) {
      if (glm::length(eye - glm::vec3(r)) < r.w + kNear) out << "in a rock at " << r.x << "," << r.z << "; ";
    }
    if (glm::length(focus - eye) < 2.5f) out << "inside the creature; ";
    // The line of sight, up to the creature's body (solids the creature stands in aside).
    const glm::vec3 to = focus - glm::normalize(focus - eye) * 0.5f;
    const int steps = static_cast<int>(glm::length(to - eye) / 0.1f);
    for (int s = 1; s < steps; ++s) {
      const glm::vec3 p = glm::mix(eye, to, static_cast<float>(s) / static_cast<float>(steps));
      if (p.y < map_.height(p.x, p.z)) {
        out << "the creature is behind the ground; ";
        break;
      }
    }
    for (const auto& t : veg_.trunks()) {
      if (inTrunk(t, focus, 0)) continue;
      for (int s = 1; s < steps; ++s) {
        if (inTrunk(t, glm::mix(eye, to, static_cast<float>(s) / static_cast<float>(steps)), 0)) {
          out << "the creature is behind a trunk at " << t.base.x << "," << t.base.z << "; ";
          break;
        }
      }
    }
    for (const glm::vec4& r : veg_.obstacles()) {
      for (int s = 1; s < steps; ++s) {
        if (glm::length(glm::mix(eye, to, static_cast<float>(s) / static_cast<float>(steps)) - glm::vec3(r)) < r.w) {
          out << "the creature is behind a rock at " << r.x << "," << r.z << "; ";
          break;
        }
      }
    }
    // The other static colliders (the props): none within the near plane, none across the line
    // but those the look-at point is in.
    for (const platform::Ref<platform::Collider>& c : physics_.overlapSphere(eye, kNear, statics_)) {
      out << "in " << nameOf(c->gameObject()) << "; ";
    }
    const std::vector<platform::Ref<platform::Collider>> holding = physics_.overlapSphere(focus, 0.1f, statics_);
    glm::vec3 from = eye;
    for (int k = 0; k < 8; ++k) {
      platform::RaycastHit hit;
      const float left = glm::length(to - from);
      if (left < 0.01f || !physics_.raycast(from, to - from, left, hit, statics_)) break;
      if (std::none_of(holding.begin(), holding.end(), [&](const auto& h) { return h.get() == hit.collider.get(); })) {
        out << "the creature is behind " << nameOf(*hit.gameObject) << " at " << hit.point.x << "," << hit.point.y
            << "," << hit.point.z << "; ";
        break;
      }
      from = hit.point + glm::normalize(to - eye) * 0.01f;
    }
    return out.str();
  }

 private:
  static bool inTrunk(const platform::Vegetation::Trunk& t, const glm::vec3& p, float margin) {
    return p.y >= t.base.y - margin && p.y <= t.base.y + t.height + margin &&
           glm::length(glm::vec2(p.x - t.base.x, p.z - t.base.z)) < t.radius + margin;
  }

  // A collider's object with its parent's name: the props' colliders are children named "Solid".
  static std::string nameOf(const platform::GameObject& o) {
    return o.parent() != nullptr ? o.parent()->name() + "/" + o.name() : o.name();
  }

  const platform::Heightmap& map_;
  const platform::Vegetation& veg_;
  platform::PhysicsWorld& physics_;
  platform::QueryFilter statics_;
};

// The walks: through the forest, turning both ways; north along the foot of the rim at the
// world's east edge, turning away from it and back (the camera swings into the rim's slope),
// then up into it; and on the rim's top at the very edge, looking inwards (the camera wants to
// be past the edge) and turning round on the spot.
inline std::vector<Walk> cameraWalks(const platform::World& world) {
  return {
      {"forest", thickestForest(world), 30, {{3, 0.5f, 0}, {2.5, 0.5f, 1}, {2.5, 0.5f, -1}}},
      {"foot of the rim", {222, -100}, 0, {{3, 0.8f, 0}, {1.8, 0.5f, -1}, {2, 0.8f, 0}, {1.8, 0.5f, 1}, {2, 0.8f, 0}, {2, 1, 1}}},
      {"top of the rim", {248, -60}, 270, {{1.5, 0, 0}, {3.6, 0, 1}, {2, 0.6f, 0}, {1.8, 0, -1}}},
  };
}

// Plays a walk; `onFrame(eye, focus)` is called after every frame.
template <class F>
void playWalk(GameSceneWorld& game, const Walk& walk, F&& onFrame) {
  placeCreature(game, walk.start, walk.heading);
  auto& bot = game.input->scripted();
  const auto* brain = game.world->service<platform::CameraBrain>();
  for (const Leg& leg : walk.legs) {
    bot.holdAxis("Vertical", leg.forward);
    bot.holdAxis("Horizontal", leg.turn);
    const int frames = static_cast<int>(leg.seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      game.world->runFrame(kFrame);
      const platform::VirtualCamera* live = brain->live();
      if (live == nullptr || !live->lookAt || brain->blending()) continue;
      const glm::vec3 focus = live->lookAt->transform().position() + live->lookAtOffset;
      onFrame(platform::Camera::main(*game.world)->transform().position(), focus);
    }
  }
  bot.releaseAxes();
}

}  // namespace test
