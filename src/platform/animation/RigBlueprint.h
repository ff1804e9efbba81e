#pragma once
// A creature's bones, built once from its description and shared by every creature of that
// kind: for each bone its name, parent, the pose channel that moves it, its rest position and
// rotation relative to the parent, and its low-poly mesh part in the bone's own space.
//
// Bone names (a creature has the ones its build needs):
//   Pelvis ─ Spine ─ Chest ─ Neck ─ Head ─ Jaw, EarL, EarR
//                    Chest ─ ArmL ─ ForearmL, ArmR ─ ForearmR        (a biped's arms)
//                    Chest ─ FrontLegL ─ FrontShinL, FrontLegR ─ …    (a quadruped's forelegs)
//                    Chest ─ Wings ─ WingL ─ WingTipL, WingR ─ WingTipR
//   Pelvis ─ ThighL ─ ShinL, ThighR ─ ShinR (biped) or HindLegL ─ HindShinL, … (quadruped)
//   Pelvis ─ Tail1 ─ Tail2 ─ Tail3
//   a door: Frame ─ Door
// The Pelvis sits at the rest hip height above the creature's origin, which is on the ground;
// the creature faces −Z.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Pose.h"
#include "platform/animation/ProceduralClips.h"
#include "platform/animation/RigDesc.h"
#include "platform/render/MeshData.h"

namespace platform {

struct RigBone {
  std::string name;
  int parent = -1;                          // index of an earlier bone; -1: the creature object
  Channel channel = Channel::Count;         // Count: not animated
  glm::vec3 position{0.0f};                 // rest, relative to the parent, metres
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::shared_ptr<const MeshData> mesh;     // null: a bare joint
};

class RigBlueprint {
 public:
  std::string name;
  std::vector<RigBone> bones;  // parents before children
  ClipStyle style;
  float hipHeight = 1;         // metres, at the creature's size: pelvis shifts are in these

  [[nodiscard]] int find(const std::string& boneName) const;
  [[nodiscard]] size_t triangleCount() const;

  static std::shared_ptr<const RigBlueprint> build(const RigDesc& desc);
  // content/creatures/<name>.rig.json, built once and shared. Throws SceneError.
  static std::shared_ptr<const RigBlueprint> load(const std::filesystem::path& contentDir, const std::string& name);
};

}  // namespace platform
