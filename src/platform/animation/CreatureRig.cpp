/*
 * Turns a rig blueprint into posed scene objects. On awake, one object per blueprint bone is
 * created or adopted, set to its rest transform and linked to the animator that drives it. Each
 * late update then samples every driver's clips into one blended pose and writes the matching
 * channel to each bone. bones_ runs parallel to rig->bones, so both must keep the same size and
 * order, and an empty bones_ means there is nothing to pose. The codec at the end resolves a rig
 * name in scene data to its blueprint.
 */
#include "platform/animation/CreatureRig.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralClips.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

namespace {

// Input is in degrees. The product turns about y, then the turned x, then the turned z, so
// changing the factor order changes every pose that uses more than one axis.
glm::quat offsetRotation(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// A direct or deeper child of root with this name that is not yet a bone.
GameObject* findByName(GameObject& root, const std::string& name) {
  for (size_t i = 0; i < root.childCount(); ++i) {
    GameObject* c = root.child(i);
    if (c->name() == name) return c;
    if (GameObject* deeper = findByName(*c, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

GameObject* CreatureRig::bone(std::string_view name) const {
  if (!rig) return nullptr;
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (rig->bones[i].name == name) return bones_[i].object.get();
  }
  return nullptr;
}

void CreatureRig::awake() { build(); }

void CreatureRig::build() {
  // Once bones exist a second call does nothing, so renderers are not added twice.
  if (!rig || !bones_.empty()) return;
  bones_.resize(rig->bones.size());
  for (size_t i = 0; i < rig->bones.size(); ++i) {
    const RigBone& boneDesc = rig->bones[i];
    // A parent must come before its children in the blueprint, because its object is read from a
    // slot filled earlier in this loop. A negative index hangs the bone on the creature itself.
    GameObject* parent = boneDesc.parent < 0 ? &gameObject() : bones_[static_cast<size_t>(boneDesc.parent)].object.get();
    GameObject* object = findByName(gameObject(), boneDesc.name);
    if (object != nullptr && parent->isInside(*object)) {
      // A scene object named like a bone holds the bone's own parent: the rig cannot adopt it.
      world().reportContentError("rig \"" + rig->name + "\" on \"" + gameObject().name() + "\": object \"" +
                                 object->name() + "\" cannot become bone \"" + boneDesc.name +
                                 "\": it holds the bone's parent \"" + parent->name() + "\"");
      bones_.clear();
      return;
    }
    if (object != nullptr) {
      object->setParent(parent, false);
    } else {
      object = &world().createObject(boneDesc.name, parent);
    }
    object->transform().localPosition = boneDesc.position;
    object->transform().localRotation = boneDesc.rotation;
    object->transform().localScale = boneDesc.scale;
    if (boneDesc.mesh) {
      auto& renderer = object->addComponent<MeshRenderer>();
      renderer.mesh = boneDesc.mesh;
    }
    bones_[i].object = object;
  }
  // Each bone follows the nearest animator at or above it.
  for (size_t i = 0; i < bones_.size(); ++i) {
    Animator* animator = bones_[i].object->getComponentInParent<Animator>();
    if (animator == nullptr) continue;
    int index = -1;
    // Keeps one slot per distinct animator, so bones that share an animator also share one
    // evaluated pose.
    for (size_t d = 0; d < drivers_.size(); ++d) {
      if (drivers_[d].get() == animator) index = static_cast<int>(d);
    }
    if (index < 0) {
      drivers_.emplace_back(animator);
      index = static_cast<int>(drivers_.size()) - 1;
    }
    bones_[i].driver = index;
  }
  applyPose();
}

void CreatureRig::evaluate(Animator& animator, Pose& out) {
  out = Pose{};
  Pose clip;
  for (const ClipWeight& c : animator.clips()) {
    if (!ProceduralClips::evaluate(c.clip, c.phase, rig->style, clip)) {
      if (unknownClips_.emplace(c.clip).second) {
        log::warn("CreatureRig on \"{}\": no procedural clip \"{}\"", gameObject().name(), c.clip);
      }
      continue;
    }
    out.accumulate(clip, c.weight);
  }
}

void CreatureRig::applyPose() {
  if (!rig || bones_.empty()) return;
  std::vector<Pose> poses(drivers_.size());
  for (size_t d = 0; d < drivers_.size(); ++d) {
    if (auto* animator = static_cast<Animator*>(drivers_[d].get())) evaluate(*animator, poses[d]);
  }
  const Pose rest;
  for (size_t i = 0; i < bones_.size(); ++i) {
    GameObject* object = bones_[i].object.get();
    if (object == nullptr) continue;
    const RigBone& boneDesc = rig->bones[i];
    // A bone whose animator no longer exists returns to rest instead of freezing in its last pose.
    const bool driven = bones_[i].driver >= 0 && drivers_[static_cast<size_t>(bones_[i].driver)];
    const Pose& pose = driven ? poses[static_cast<size_t>(bones_[i].driver)] : rest;
    Transform& t = object->transform();
    // Count marks a bone without a channel. It has no entry in the pose array, so indexing with it
    // would read past the end.
    if (boneDesc.channel == Channel::Count) continue;
    // Starts from the rest rotation every time, so offsets never pile up from frame to frame.
    t.localRotation = boneDesc.rotation * offsetRotation(pose[boneDesc.channel]);
    // The shift is in hip heights: 0.5 on a rig with hip height 2 moves the pelvis 1 unit from
    // rest.
    if (boneDesc.channel == Channel::Pelvis) t.localPosition = boneDesc.position + pose.pelvisShift * rig->hipHeight;
  }
}

void CreatureRig::lateUpdate() { applyPose(); }

void CreatureRig::Register(TypeRegistry& registry) {
  registry.add<CreatureRig>("CreatureRig").field("rig", &CreatureRig::rig);
}

void FieldCodec<std::shared_ptr<const RigBlueprint>>::read(const Json& j, std::shared_ptr<const RigBlueprint>& out,
                                                           LoadContext& ctx) {
  if (!j.is_string()) throw FieldError("expected a rig name, got " + jsonKind(j));
  try {
    out = RigBlueprint::load(ctx.contentPath(""), j.get<std::string>());
  } catch (const SceneError& e) {
    // Rethrown as a FieldError, the type this codec also uses for a value that is not a string.
    throw FieldError(e.what());
  }
}

}  // namespace platform
