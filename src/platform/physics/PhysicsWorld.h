#pragma once
// The physics service: one Bullet world for the live scenes. Each physics step it brings Bullet
// in line with the components (new and switched-off colliders, moved objects, forces), sweeps
// fast bodies so they cannot pass through the ground, steps, writes dynamic poses back to the
// transforms, holds bodies inside the scene bounds and above the terrain, and reports contacts
// to behaviours.
//
// Contacts are worked out per pair of colliders from Bullet's contact manifolds (a point closer
// than 1 cm counts), against the previous step's pairs:
// - enter: the first step a pair touches. Trigger enter when either collider is a trigger,
//   collision enter otherwise; once per pair however many manifolds or points it has.
// - exit: the first step a pair that touched no longer does, including because a collider,
//   its rigidbody or an object above it was switched off or destroyed since the last step (the
//   pair was in the world then and is not now). Exits come before the enters of the same step.
//   A collider switched off and on again between two steps exits and enters again.
//   No exit is reported when the scene is unloaded, nor to a side that is itself switched off or
//   destroyed (its behaviours get no callbacks); its Contact handles read absent once it is gone.
// - not reported: pairs of colliders on one rigidbody; static against static; kinematic against
//   static, kinematic or the terrain; a static trigger against a static trigger.
// Each side's behaviours hear of the other collider (its component, its object, the object's
// tag) and of their own collider in the pair; when a collider sits on a child of its
// rigidbody, the rigidbody's object hears too.
//
// Add the service before the first scene loads: components register when switched on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class SceneBounds;
namespace detail {
struct BulletState;
struct BodyEntry;
struct ColliderEntry;
}  // namespace detail

struct RaycastHit {
  glm::vec3 point{0.0f};   // world
  glm::vec3 normal{0.0f};  // of the surface hit, unit
  float distance = 0;      // metres along the ray (of the sphere's centre for a sphere cast)
  Ref<Collider> collider;
  Ref<GameObject> gameObject;  // the collider's object
  Ref<Rigidbody> rigidbody;    // the body it belongs to, if any
};

// Which colliders a query sees.
struct QueryFilter {
  std::uint32_t layerMask = 0xffffffffu;    // bit n: colliders of layer n
  std::string tag;                          // only objects with this tag (empty: any)
  std::vector<std::string> ignoreTags;      // never objects with these tags
  bool includeTriggers = false;
  const GameObject* ignoreRoot = nullptr;   // skip this object and everything below it
  bool onlyStatic = false;                  // only solid colliders of no rigidbody (scenery; not the terrain)
};

class PhysicsWorld : public Service {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void setGravity(const glm::vec3& metresPerSecondSquared);
  [[nodiscard]] glm::vec3 gravity() const { return gravity_; }

  // Nearest collider along a ray from origin in direction (need not be unit), within maxDistance.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               const QueryFilter& filter = {});
  // A sphere of radius moved from origin along direction; the first collider it touches.
  bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                  RaycastHit& hit, const QueryFilter& filter = {});
  // Every collider that overlaps a sphere, once each.
  [[nodiscard]] std::vector<Ref<Collider>> overlapSphere(const glm::vec3& center, float radius,
                                                         const QueryFilter& filter = {});
  // Number of collision objects in the Bullet world (bodies, static colliders, triggers).
  [[nodiscard]] int objectCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class SceneBounds;

  // ---- Service: called by the World's frame only ----
  void fixedStep(World& world, float dt) override;
  void sceneUnloading(World& world, Scene& scene) override;

  // ---- used by the physics components only ----
  void colliderEnabled(Collider& collider);
  void colliderDisabled(Collider& collider);
  void bodyEnabled(Rigidbody& body);
  void bodyDisabled(Rigidbody& body);
  void colliderChanged(Collider& collider);
  void bodySettingsChanged(Rigidbody& body);
  void boundsEnabled(SceneBounds& bounds);
  void boundsDisabled(SceneBounds& bounds);
  // Brings pending components into the Bullet world (also done at the start of each step).
  void sync();
  [[nodiscard]] glm::vec3 bodyVelocity(const Rigidbody& body) const;
  void setBodyVelocity(Rigidbody& body, const glm::vec3& v);
  [[nodiscard]] glm::vec3 bodyAngularVelocity(const Rigidbody& body) const;
  void setBodyAngularVelocity(Rigidbody& body, const glm::vec3& w);
  [[nodiscard]] bool bodySleeping(const Rigidbody& body) const;
  void wakeBody(Rigidbody& body);

  struct Pair;
  void addCollider(Collider& collider);
  void removeCollider(detail::ColliderEntry& entry);
  void addBody(Rigidbody& body);
  void removeBody(detail::BodyEntry& entry);
  void rebuildBody(detail::BodyEntry& entry);
  void applyBodySettings(detail::BodyEntry& entry);
  static detail::BodyEntry* nearestBody(const Collider& collider);
  void preStep(float dt);
  void postStep(float dt);
  void sweepFastBody(detail::BodyEntry& entry, float dt);
  void holdAboveGround(detail::BodyEntry& entry, const detail::ColliderEntry& terrain);
  void dispatchContacts(World& world);
  [[nodiscard]] bool passes(const detail::ColliderEntry& entry, const QueryFilter& filter) const;

  std::unique_ptr<detail::BulletState> bullet_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint64_t nextId_ = 1;  // collider ids for contact keys: never reused
  std::vector<Ref<Collider>> pendingColliders_;
  std::vector<Ref<Rigidbody>> pendingBodies_;
  std::vector<std::unique_ptr<detail::ColliderEntry>> colliders_;  // standalone and parts
  std::vector<std::unique_ptr<detail::BodyEntry>> bodies_;
  std::vector<detail::ColliderEntry*> terrains_;  // the heightfields in the world, as added
  std::vector<Ref<SceneBounds>> bounds_;
  std::vector<Pair> pairs_;  // touching last step, sorted by key
};

}  // namespace platform
