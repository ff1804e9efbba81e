#pragma once
// A procedural low-poly creature: builds its rig's bones as child objects of its own object,
// each carrying a MeshRenderer with its part, and every frame poses them from the animators'
// current clips and weights. Bones are posed by the nearest Animator above them: the one on the
// creature's object, or one on a bone's own object (the wings carry their own machine).
//
//   { "type": "CreatureRig", "rig": "emberback" }   // content/creatures/emberback.rig.json
//
// An object under the creature whose name is a bone's name (a "Wings" child with its own
// Animator) becomes that bone: it keeps its components and is moved to its place in the rig.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/Pose.h"
#include "platform/animation/RigBlueprint.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Animator;

class CreatureRig : public Component {
 public:
  std::shared_ptr<const RigBlueprint> rig;

  // A bone object by name, or nullptr (also before the rig is built).
  [[nodiscard]] GameObject* bone(std::string_view name) const;
  [[nodiscard]] size_t boneCount() const { return bones_.size(); }
  // Sets every bone from the animators now. lateUpdate does this each frame within 40 m of the
  // main camera, every third frame to 100 m and every sixth beyond.
  void applyPose();

  void awake() override;
  void lateUpdate() override;

  static void Register(TypeRegistry& registry);

 private:
  struct Link {
    Ref<GameObject> object;
    int driver = -1;  // index into drivers_, -1: held at rest
  };

  void build();
  void evaluate(Animator& animator, Pose& out);

  std::vector<Link> bones_;          // one per blueprint bone
  std::vector<Ref<Component>> drivers_;  // the animators posing this rig
  std::set<std::string> unknownClips_;
  std::int64_t phase_ = 0;  // offsets the frames on which a far rig is posed
};

// A rig field: its name, "emberback" for content/creatures/emberback.rig.json.
template <>
struct FieldCodec<std::shared_ptr<const RigBlueprint>> {
  static void read(const Json& j, std::shared_ptr<const RigBlueprint>& out, LoadContext& ctx);
};

}  // namespace platform
