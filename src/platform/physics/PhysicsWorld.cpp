#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SceneBounds.h"
#include "platform/terrain/Heightmap.h"

namespace platform {

namespace {

constexpr float kContactDistance = 0.01f;  // metres: a manifold point this close counts as touching
constexpr float kSweepBackOff = 0.95f;     // fraction of a swept hit a fast body may travel
constexpr float kLongestSweptMove = 5.0f;  // metres: a script's longer move is a placement, not swept

// Collision groups. Each object's mask lists the groups it meets; Bullet pairs two objects only
// when each is in the other's mask. Every mask includes Query so that queries see everything.
enum Group : int {
  kStatic = 1,
  kTerrain = 2,
  kDynamic = 4,
  kKinematic = 8,
  kTrigger = 16,      // a trigger volume without a rigidbody
  kBodyTrigger = 32,  // a trigger volume that moves with a rigidbody
  kQuery = 64,
};
constexpr int kStaticMask = kDynamic | kBodyTrigger | kQuery;
constexpr int kTerrainMask = kDynamic | kQuery;
constexpr int kDynamicMask = kStatic | kTerrain | kDynamic | kKinematic | kTrigger | kBodyTrigger | kQuery;
constexpr int kKinematicMask = kDynamic | kTrigger | kBodyTrigger | kQuery;
constexpr int kTriggerMask = kDynamic | kKinematic | kBodyTrigger | kQuery;
constexpr int kBodyTriggerMask = kStatic | kDynamic | kKinematic | kTrigger | kBodyTrigger | kQuery;

constexpr int kUserCollider = 1;  // btCollisionObject user index: user pointer is a ColliderEntry
constexpr int kUserBody = 2;      // ... a BodyEntry

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }

// A Rigidbody's settings, to notice a script changing one.
std::array<float, 11> settingsOf(const Rigidbody& rb) {
  auto f = [](bool b) { return b ? 1.0f : 0.0f; };
  return {rb.mass, rb.drag, rb.angularDrag, f(rb.useGravity), f(rb.isKinematic), f(rb.freezePositionX),
          f(rb.freezePositionY), f(rb.freezePositionZ), f(rb.freezeRotationX), f(rb.freezeRotationY),
          f(rb.freezeRotationZ)};
}

// Per-second drag as Bullet's damping: the fraction of speed lost per second.
float damping(float perSecond) { return 1.0f - std::exp(-std::max(0.0f, perSecond)); }

}  // namespace

namespace detail {

struct BulletState {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

enum class Role : std::uint8_t {
  Static,       // a solid collider without a rigidbody: follows its object
  Terrain,      // the heightfield: fixed in world space
  Trigger,      // a trigger volume without a rigidbody: follows its object
  BodyTrigger,  // a trigger volume on a rigidbody's object or below: follows its object
  Part,         // a solid collider inside a rigidbody's shape
};

struct ColliderEntry {
  Collider* collider = nullptr;
  std::uint64_t id = 0;  // contact key; a new one each time the collider is switched on
  Role role = Role::Static;
  BodyEntry* body = nullptr;  // Part: the body holding it; BodyTrigger: the body it moves with
  std::unique_ptr<btCollisionShape> shape;
  std::vector<float> meshVertices;  // kept alive for Bullet: scaled, object axes
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::shared_ptr<const Heightmap> heightmap;  // Bullet reads the heights in place
  std::unique_ptr<btCollisionObject> object;   // standalone roles only
  glm::vec3 offset{0.0f};                      // center × scale, object axes
  glm::vec3 lastPosition{0.0f};                // object pose last given to Bullet
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  size_t slot = 0;  // index in PhysicsWorld::colliders_

  [[nodiscard]] bool isTrigger() const { return role == Role::Trigger || role == Role::BodyTrigger; }
  [[nodiscard]] bool follows() const { return role == Role::Static || role == Role::Trigger || role == Role::BodyTrigger; }
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderEntry*> parts;     // in compound child order
  std::vector<ColliderEntry*> triggers;  // trigger volumes moving with it
  bool direct = false;                   // the shape is parts[0]'s own (one centred part)
  bool kinematic = false;                // as built
  bool dirty = true;                     // shape to be rebuilt before the next step
  glm::vec3 lastPosition{0.0f};          // object pose last written or read
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float smallestHalfExtent = 0.5f;       // metres: a step longer than half of it is swept
  std::array<float, 11> settings{};      // the Rigidbody's settings as last applied
  size_t slot = 0;                       // index in PhysicsWorld::bodies_
};

}  // namespace detail

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::Role;

struct PhysicsWorld::Pair {
  struct Side {
    std::uint64_t id = 0;
    Ref<Collider> collider;
    Ref<GameObject> object;      // the collider's object
    Ref<GameObject> bodyObject;  // its rigidbody's object, when that is another object
    std::string tag;             // the object's tag when the contact began
  };
  std::uint64_t lo = 0, hi = 0;  // collider ids, lo < hi
  Side a, b;                     // a has id lo
  bool trigger = false;
};

namespace {

ColliderEntry* colliderFor(const btCollisionObject* object, int childIndex) {
  if (object == nullptr || object->getUserPointer() == nullptr) return nullptr;
  if (object->getUserIndex() == kUserCollider) return static_cast<ColliderEntry*>(object->getUserPointer());
  auto* body = static_cast<BodyEntry*>(object->getUserPointer());
  if (body->parts.empty()) return nullptr;
  if (body->direct) return body->parts.front();
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < body->parts.size()) {
    return body->parts[static_cast<size_t>(childIndex)];
  }
  return body->parts.front();
}

bool isCompound(const btCollisionObject* object) {
  return object->getUserIndex() == kUserBody && !static_cast<BodyEntry*>(object->getUserPointer())->direct;
}

glm::vec3 absScale(const GameObject& o) { return glm::abs(o.transform().lossyScale()); }

// The Bullet shape for a collider's description at its object's scale; nullptr when the
// description cannot make one (logged).
std::unique_ptr<btCollisionShape> buildShape(ColliderEntry& entry, const ColliderShape& s, const glm::vec3& scale) {
  const std::string& name = entry.collider->gameObject().name();
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(bt(glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(0.001f))));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(0.001f, s.radius * std::max({scale.x, scale.y, scale.z})));
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(0.001f, s.radius * radialScale);
      const float straight = std::max(0.0f, s.height * scale[axis] - 2.0f * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
    case ColliderShape::Kind::Mesh: {
      if (s.vertices == nullptr || s.indices == nullptr || s.indices->size() < 3 || s.indices->size() % 3 != 0) {
        log::warn("MeshCollider on \"{}\": no triangles; the collider is left out", name);
        return nullptr;
      }
      for (unsigned i : *s.indices) {
        if (i >= s.vertices->size()) {
          log::warn("MeshCollider on \"{}\": index {} beyond its {} vertices; the collider is left out", name, i,
                    s.vertices->size());
          return nullptr;
        }
      }
      entry.meshVertices.clear();
      for (const glm::vec3& v : *s.vertices) {
        const glm::vec3 p = v * scale;
        entry.meshVertices.insert(entry.meshVertices.end(), {p.x, p.y, p.z});
      }
      entry.meshIndices.assign(s.indices->begin(), s.indices->end());
      entry.mesh = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(entry.meshIndices.size() / 3), entry.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(entry.meshVertices.size() / 3), entry.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
      return std::make_unique<btBvhTriangleMeshShape>(entry.mesh.get(), true);
    }
    case ColliderShape::Kind::Heightfield: {
      if (!s.heightmap || s.heightmap->resolution() < 2) {
        log::warn("TerrainCollider on \"{}\": no terrain in the scene; the collider is left out", name);
        return nullptr;
      }
      entry.heightmap = s.heightmap;
      const Heightmap& h = *s.heightmap;
      auto shape = std::make_unique<btHeightfieldTerrainShape>(h.resolution(), h.resolution(), h.samples().data(),
                                                               h.minHeight(), h.maxHeight(), 1, false);
      shape->setLocalScaling(btVector3(h.cellSize(), 1.0f, h.cellSize()));
      shape->buildAccelerator();
      return shape;
    }
  }
  return nullptr;
}

// The world pose of a standalone collider: its object's pose shifted by its centre.
btTransform colliderPose(const ColliderEntry& e, const glm::vec3& position, const glm::quat& rotation) {
  if (e.role == Role::Terrain) {
    const Heightmap& h = *e.heightmap;
    // Bullet centres a heightfield on (min + max) / 2 vertically.
    return pose({0.0f, 0.5f * (h.minHeight() + h.maxHeight()), 0.0f}, glm::quat(1, 0, 0, 0));
  }
  return pose(position + rotation * e.offset, rotation);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<detail::BulletState>()) {
  bullet_->world.setGravity(bt(gravity_));
  // Static objects' boxes are refreshed by hand when they move (see preStep).
  bullet_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally unregister as their scenes go; whatever is left is cut loose here.
  while (!bodies_.empty()) removeBody(*bodies_.back());
  while (!colliders_.empty()) removeCollider(*colliders_.back());
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
  gravity_ = g;
  bullet_->world.setGravity(bt(g));
  for (auto& b : bodies_) applyBodySettings(*b);
}

int PhysicsWorld::objectCount() const { return bullet_->world.getNumCollisionObjects(); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::colliderEnabled(Collider& collider) { pendingColliders_.emplace_back(collider); }

void PhysicsWorld::colliderDisabled(Collider& collider) {
  std::erase_if(pendingColliders_, [&](const Ref<Collider>& r) { return r.get() == &collider || !r; });
  if (collider.entry_ != nullptr) removeCollider(*collider.entry_);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
  if (collider.entry_ == nullptr) return;
  removeCollider(*collider.entry_);
  pendingColliders_.emplace_back(collider);
}

void PhysicsWorld::bodyEnabled(Rigidbody& body) { pendingBodies_.emplace_back(body); }

void PhysicsWorld::bodyDisabled(Rigidbody& body) {
  std::erase_if(pendingBodies_, [&](const Ref<Rigidbody>& r) { return r.get() == &body || !r; });
  if (body.entry_ != nullptr) removeBody(*body.entry_);
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& body) {
  if (body.entry_ != nullptr) applyBodySettings(*body.entry_);
}

void PhysicsWorld::boundsEnabled(SceneBounds& bounds) { bounds_.emplace_back(bounds); }

void PhysicsWorld::boundsDisabled(SceneBounds& bounds) {
  std::erase_if(bounds_, [&](const Ref<SceneBounds>& r) { return r.get() == &bounds || !r; });
}

void PhysicsWorld::sync() {
  if (!pendingBodies_.empty()) {
    std::vector<Ref<Rigidbody>> bodies;
    bodies.swap(pendingBodies_);
    for (auto& ref : bodies) {
      Rigidbody* rb = ref.get();
      if (rb != nullptr && rb->entry_ == nullptr && rb->isActiveAndEnabled()) addBody(*rb);
    }
  }
  if (!pendingColliders_.empty()) {
    std::vector<Ref<Collider>> colliders;
    colliders.swap(pendingColliders_);
    for (auto& ref : colliders) {
      Collider* c = ref.get();
      if (c != nullptr && c->entry_ == nullptr && c->isActiveAndEnabled()) addCollider(*c);
    }
  }
  for (auto& b : bodies_) {
    if (b->dirty) rebuildBody(*b);
  }
}

// The nearest registered rigidbody on the collider's object or above it.
BodyEntry* PhysicsWorld::nearestBody(const Collider& c) {
  for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->parent()) {
    for (Rigidbody* rb : o->getComponents<Rigidbody>()) {
      if (rb->entry_ != nullptr) return rb->entry_;
    }
  }
  return nullptr;
}

void PhysicsWorld::addCollider(Collider& c) {
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &c;
  e.id = nextId_++;
  const ColliderShape desc = c.shape();
  const glm::vec3 scale = absScale(c.gameObject());
  e.shape = buildShape(e, desc, scale);
  if (!e.shape) return;
  e.offset = c.center * scale;
  BodyEntry* body = nullptr;
  if (desc.kind == ColliderShape::Kind::Heightfield) {
    e.role = Role::Terrain;
    terrains_.push_back(&e);
  } else {
    body = desc.kind == ColliderShape::Kind::Mesh ? nullptr : nearestBody(c);
    if (c.isTrigger) {
      e.role = body != nullptr ? Role::BodyTrigger : Role::Trigger;
    } else {
      e.role = body != nullptr ? Role::Part : Role::Static;
    }
  }
  e.body = body;
  e.slot = colliders_.size();
  c.entry_ = &e;
  colliders_.push_back(std::move(owned));

  if (e.role == Role::Part) {
    body->parts.push_back(&e);
    body->dirty = true;
    return;
  }
  if (e.role == Role::BodyTrigger) body->triggers.push_back(&e);

  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shape.get());
  e.object->setUserIndex(kUserCollider);
  e.object->setUserPointer(&e);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (e.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.object->setCollisionFlags(flags);
  const Transform& t = c.gameObject().transform();
  e.lastPosition = t.position();
  e.lastRotation = t.rotation();
  e.object->setWorldTransform(colliderPose(e, e.lastPosition, e.lastRotation));
  int group = kStatic;
  int mask = kStaticMask;
  switch (e.role) {
    case Role::Terrain: group = kTerrain; mask = kTerrainMask; break;
    case Role::Trigger:
      group = kTrigger;
      mask = c.meetsKinematic ? kTriggerMask : kTriggerMask & ~kKinematic;
      break;
    case Role::BodyTrigger: group = kBodyTrigger; mask = kBodyTriggerMask; break;
    default: break;
  }
  // Triggers stay awake so that they keep meeting bodies that sleep or move; static solids sleep
  // (their boxes are refreshed when they move).
  e.object->forceActivationState(e.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  bullet_->world.addCollisionObject(e.object.get(), group, mask);
}

void PhysicsWorld::removeCollider(ColliderEntry& e) {
  if (e.collider != nullptr) e.collider->entry_ = nullptr;
  if (e.role == Role::Part && e.body != nullptr) {
    std::erase(e.body->parts, &e);
    // The compound still points at this shape: rebuild it before the shape goes.
    rebuildBody(*e.body);
  }
  if (e.role == Role::BodyTrigger && e.body != nullptr) std::erase(e.body->triggers, &e);
  if (e.role == Role::Terrain) std::erase(terrains_, &e);
  if (e.object) bullet_->world.removeCollisionObject(e.object.get());
  const size_t slot = e.slot;
  if (slot != colliders_.size() - 1) {
    std::swap(colliders_[slot], colliders_.back());
    colliders_[slot]->slot = slot;
  }
  colliders_.pop_back();
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& b = *owned;
  b.rb = &rb;
  b.kinematic = rb.isKinematic;
  btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f), nullptr,
                                                &b.empty, btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kUserBody);
  b.body->setUserPointer(&b);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  const Transform& t = rb.gameObject().transform();
  b.lastPosition = t.position();
  b.lastRotation = t.rotation();
  b.body->setWorldTransform(pose(b.lastPosition, b.lastRotation));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  if (rb.hasVelocityWhileOff_) {
    b.body->setLinearVelocity(bt(rb.velocityWhileOff_));
    rb.hasVelocityWhileOff_ = false;
  }
  b.slot = bodies_.size();
  rb.entry_ = &b;
  bodies_.push_back(std::move(owned));
  // Colliders below that now belong to this body (they were static, or another body's) re-register.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
    if (c->entry_ != nullptr && c->entry_->role != Role::Terrain && nearestBody(*c) == &b && c->entry_->body != &b) {
      removeCollider(*c->entry_);
      pendingColliders_.emplace_back(*c);
    }
  }
  b.dirty = true;
}

void PhysicsWorld::removeBody(BodyEntry& b) {
  if (b.body->isInWorld()) bullet_->world.removeRigidBody(b.body.get());
  // Its colliders go back to waiting: at the next sync they become static or join an outer body.
  auto parts = b.parts;
  auto triggers = b.triggers;
  b.parts.clear();
  for (ColliderEntry* e : parts) {
    Collider* c = e->collider;
    e->body = nullptr;
    removeCollider(*e);
    if (c != nullptr && c->isActiveAndEnabled()) pendingColliders_.emplace_back(*c);
  }
  for (ColliderEntry* e : triggers) {
    Collider* c = e->collider;
    removeCollider(*e);
    if (c != nullptr && c->isActiveAndEnabled()) pendingColliders_.emplace_back(*c);
  }
  if (b.rb != nullptr) b.rb->entry_ = nullptr;
  const size_t slot = b.slot;
  if (slot != bodies_.size() - 1) {
    std::swap(bodies_[slot], bodies_.back());
    bodies_[slot]->slot = slot;
  }
  bodies_.pop_back();
}

void PhysicsWorld::rebuildBody(BodyEntry& b) {
  btRigidBody& body = *b.body;
  if (body.isInWorld()) bullet_->world.removeRigidBody(&body);
  Rigidbody& rb = *b.rb;
  const Transform& t = rb.gameObject().transform();
  const glm::vec3 bodyPos = t.position();
  const glm::quat bodyRot = t.rotation();
  const glm::quat inv = glm::inverse(bodyRot);

  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  btCollisionShape* shape = &b.empty;
  b.direct = false;
  if (!b.parts.empty()) {
    std::vector<btTransform> locals;
    bool centred = b.parts.size() == 1;
    for (ColliderEntry* e : b.parts) {
      const Transform& ct = e->collider->gameObject().transform();
      const glm::quat r = ct.rotation();
      const glm::vec3 p = inv * (ct.position() + r * e->offset - bodyPos);
      const glm::quat lr = inv * r;
      locals.push_back(pose(p, lr));
      if (glm::length(p) > 1e-5f || std::abs(std::abs(lr.w) - 1.0f) > 1e-6f) centred = false;
    }
    if (centred) {
      shape = b.parts.front()->shape.get();
      b.direct = true;
    } else {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
      for (size_t i = 0; i < b.parts.size(); ++i) b.compound->addChildShape(locals[i], b.parts[i]->shape.get());
      shape = b.compound.get();
    }
  }
  body.setCollisionShape(shape);
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  b.smallestHalfExtent = b.parts.empty() ? 0.5f : std::max(0.01f, std::min({half.x(), half.y(), half.z()}));

  b.kinematic = rb.isKinematic;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  if (b.kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    // Moved every step by navigation: never put to sleep.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    const float mass = std::max(rb.mass, 1e-4f);
    btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
    if (!b.parts.empty()) shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.updateInertiaTensor();
  const int group = b.kinematic ? kKinematic : kDynamic;
  const int mask = b.parts.empty() ? 0 : (b.kinematic ? kKinematicMask : kDynamicMask);
  bullet_->world.addRigidBody(&body, group, mask);
  b.dirty = false;
  applyBodySettings(b);
  old.reset();
}

void PhysicsWorld::applyBodySettings(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  b.settings = settingsOf(rb);
  if (rb.isKinematic != b.kinematic) {
    rebuildBody(b);
    return;
  }
  btRigidBody& body = *b.body;
  body.setDamping(damping(rb.drag), damping(rb.angularDrag));
  body.setGravity(rb.useGravity && !b.kinematic ? bt(gravity_) : btVector3(0, 0, 0));
  body.setLinearFactor(btVector3(rb.freezePositionX ? 0.0f : 1.0f, rb.freezePositionY ? 0.0f : 1.0f,
                                 rb.freezePositionZ ? 0.0f : 1.0f));
  body.setAngularFactor(btVector3(rb.freezeRotationX ? 0.0f : 1.0f, rb.freezeRotationY ? 0.0f : 1.0f,
                                  rb.freezeRotationZ ? 0.0f : 1.0f));
  if (!b.kinematic) {
    const float mass = std::max(rb.mass, 1e-4f);
    if (std::abs(1.0f / mass - body.getInvMass()) > 1e-6f * (1.0f / mass)) {
      btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
      if (!b.parts.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
    }
  }
}

// ---------------------------------------------------------------- body access

glm::vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb) const {
  if (rb.entry_ == nullptr) return rb.hasVelocityWhileOff_ ? rb.velocityWhileOff_ : glm::vec3(0.0f);
  return gl(rb.entry_->body->getLinearVelocity());
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, const glm::vec3& v) {
  if (rb.entry_ == nullptr) {
    rb.velocityWhileOff_ = v;
    rb.hasVelocityWhileOff_ = true;
    return;
  }
  if (rb.entry_->kinematic) return;
  rb.entry_->body->setLinearVelocity(bt(v));
  rb.entry_->body->activate(true);  // setting a velocity does not wake a sleeping body by itself
}

glm::vec3 PhysicsWorld::bodyAngularVelocity(const Rigidbody& rb) const {
  return rb.entry_ == nullptr ? glm::vec3(0.0f) : gl(rb.entry_->body->getAngularVelocity());
}

void PhysicsWorld::setBodyAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
  if (rb.entry_ == nullptr || rb.entry_->kinematic) return;
  rb.entry_->body->setAngularVelocity(bt(w));
  rb.entry_->body->activate(true);
}

bool PhysicsWorld::bodySleeping(const Rigidbody& rb) const {
  return rb.entry_ != nullptr && rb.entry_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeBody(Rigidbody& rb) {
  if (rb.entry_ != nullptr) rb.entry_->body->activate(true);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::fixedStep(World& world, float dt) {
  preStep(dt);
  bullet_->world.stepSimulation(dt, 0);
  postStep(dt);
  dispatchContacts(world);
}

namespace {
// The fraction of motion a body's solid parts travel before touching the ground or a static solid
// (1: nothing in the way), and that surface's normal.
float sweepToGround(btCollisionWorld& world, const BodyEntry& b, const btVector3& motion, btVector3& normal) {
  // Only what a dynamic body rests on: the terrain and static solids.
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    Sweep() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {
      m_collisionFilterGroup = kDynamic;
      m_collisionFilterMask = kStatic | kTerrain;
    }
  };
  float fraction = 1.0f;
  const btTransform& at = b.body->getWorldTransform();
  for (size_t i = 0; i < b.parts.size(); ++i) {
    auto* part = dynamic_cast<btConvexShape*>(b.parts[i]->shape.get());
    if (part == nullptr) continue;
    const btTransform from = b.direct ? at : at * b.compound->getChildTransform(static_cast<int>(i));
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    Sweep cb;
    world.convexSweepTest(part, from, to, cb, 0.0f);
    if (cb.hasHit() && cb.m_closestHitFraction < fraction) {
      fraction = cb.m_closestHitFraction;
      normal = cb.m_hitNormalWorld;
    }
  }
  return fraction;
}
}  // namespace

void PhysicsWorld::preStep(float dt) {
  sync();
  btCollisionWorld& cw = bullet_->world;
  // Static colliders and trigger volumes follow their objects.
  for (auto& owned : colliders_) {
    ColliderEntry& e = *owned;
    if (!e.follows()) continue;
    const Transform& t = e.collider->gameObject().transform();
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    if (p == e.lastPosition && r == e.lastRotation) continue;
    e.lastPosition = p;
    e.lastRotation = r;
    e.object->setWorldTransform(colliderPose(e, p, r));
    cw.updateSingleAabb(e.object.get());
  }
  for (auto& owned : bodies_) {
    BodyEntry& b = *owned;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Transform& t = rb.gameObject().transform();
    if (settingsOf(rb) != b.settings) applyBodySettings(b);
    // A script's own shift of the transform after movePosition (the flight shift) adds to the move.
    if (rb.hasMovePosition_) t.setPosition(rb.movePosition_ + (t.position() - rb.moveBase_));
    if (rb.hasMoveRotation_) t.setRotation(rb.moveRotation_);
    const bool moved = rb.hasMovePosition_ || rb.hasMoveRotation_;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    if (b.kinematic) {
      rb.pendingForce_ = rb.pendingDeltaV_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ = glm::vec3(0.0f);
      if (p != b.lastPosition || r != b.lastRotation) {
        b.lastPosition = p;
        b.lastRotation = r;
        body.setWorldTransform(pose(p, r));
      }
      continue;
    }
    if (moved || p != b.lastPosition || r != b.lastRotation) {
      // Moved by a script: the body goes there, keeping its velocity, unless the ground is in between.
      const glm::vec3 from = b.lastPosition;
      b.lastPosition = p;
      b.lastRotation = r;
      body.setWorldTransform(pose(p, r));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.activate(true);
      const float jump = glm::length(p - from);
      if (jump > b.smallestHalfExtent && jump <= kLongestSweptMove) {
        // A move within a step's reach: the body travels it and stops short of the ground.
        body.setWorldTransform(pose(from, r));
        btVector3 normal;
        const float fraction = sweepToGround(cw, b, bt(p - from), normal);
        const glm::vec3 stop = from + (p - from) * (fraction < 1.0f ? fraction * kSweepBackOff : 1.0f);
        body.setWorldTransform(pose(stop, r));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        if (fraction < 1.0f) {
          t.setPosition(stop);
          b.lastPosition = t.position();
        }
      }
    }
    if (rb.pendingForce_ != glm::vec3(0.0f)) body.applyCentralForce(bt(rb.pendingForce_));
    if (rb.pendingTorque_ != glm::vec3(0.0f)) body.applyTorque(bt(rb.pendingTorque_));
    if (rb.pendingDeltaV_ != glm::vec3(0.0f)) body.setLinearVelocity(body.getLinearVelocity() + bt(rb.pendingDeltaV_));
    if (rb.pendingAngularImpulse_ != glm::vec3(0.0f)) body.applyTorqueImpulse(bt(rb.pendingAngularImpulse_));
    if (rb.pendingForce_ != glm::vec3(0.0f) || rb.pendingDeltaV_ != glm::vec3(0.0f) ||
        rb.pendingTorque_ != glm::vec3(0.0f) || rb.pendingAngularImpulse_ != glm::vec3(0.0f)) {
      body.activate(true);
    }
    rb.pendingForce_ = rb.pendingDeltaV_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ = glm::vec3(0.0f);
    if (body.isActive()) sweepFastBody(b, dt);
  }
}


void PhysicsWorld::sweepFastBody(BodyEntry& b, float dt) {
  if (b.parts.empty()) return;
  btRigidBody& body = *b.body;
  // The velocity the step will move with: gravity and this step's forces included.
  const btVector3 gain = (body.getGravity() + body.getTotalForce() * body.getInvMass()) * dt;
  const btVector3 v = body.getLinearVelocity() + gain;
  const btVector3 motion = v * dt;
  if (motion.length() <= 0.5f * b.smallestHalfExtent) return;

  btVector3 normal(0, 1, 0);
  const float fraction = sweepToGround(bullet_->world, b, motion, normal);
  if (fraction >= 1.0f) return;
  const float into = v.dot(normal);
  if (into >= 0.0f) return;
  // Keep the motion along the surface; cut the motion into it to what reaches the surface.
  const btVector3 along = v - normal * into;
  const btVector3 clamped = along + normal * (into * fraction * kSweepBackOff);
  body.setLinearVelocity(clamped - gain);
}

void PhysicsWorld::postStep(float /*dt*/) {
  const SceneBounds* bounds = nullptr;
  for (const auto& ref : bounds_) {
    if (ref && ref->isActiveAndEnabled()) {
      bounds = ref.get();
      break;
    }
  }
  for (auto& owned : bodies_) {
    BodyEntry& b = *owned;
    if (b.kinematic) continue;
    btRigidBody& body = *b.body;
    if (!body.isActive()) continue;
    if (bounds != nullptr) {
      const glm::vec3 mn = bounds->min(), mx = bounds->max();
      btVector3 lo, hi;
      body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
      btVector3 shift(0, 0, 0);
      btVector3 v = body.getLinearVelocity();
      for (int axis = 0; axis < 3; ++axis) {
        if (lo[axis] < mn[axis]) {
          shift[axis] = mn[axis] - lo[axis];
          v[axis] = std::max(v[axis], 0.0f);
        } else if (hi[axis] > mx[axis]) {
          shift[axis] = mx[axis] - hi[axis];
          v[axis] = std::min(v[axis], 0.0f);
        }
      }
      if (!shift.isZero()) {
        btTransform w = body.getWorldTransform();
        w.setOrigin(w.getOrigin() + shift);
        body.setWorldTransform(w);
        body.setInterpolationWorldTransform(w);
        body.setLinearVelocity(v);
      }
    }
    if (!terrains_.empty()) holdAboveGround(b, *terrains_.front());
    Transform& t = b.rb->gameObject().transform();
    const btTransform& w = body.getWorldTransform();
    t.setPosition(gl(w.getOrigin()));
    t.setRotation(gl(w.getRotation()));
    // Remember what the transform reads back, so a script's own move is told apart next step.
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
  }
}

// Nothing lives under a heightfield, and once a body is wholly beneath the surface no triangle
// overlaps it, so nothing there would ever push it back up: a body driven deep into a steep bank
// (a small scripted move is not swept) would drop out of the world. A body whose bounds' centre
// ends a step below the ground is therefore put back on it, the bottom of its bounds on the
// surface under that centre, and stops sinking. A body resting on the ground, even on a steep
// slope, always has its centre above the surface there.
void PhysicsWorld::holdAboveGround(BodyEntry& b, const ColliderEntry& terrain) {
  btRigidBody& body = *b.body;
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
  const btVector3 centre = (lo + hi) * 0.5f;
  const Heightmap& ground = *terrain.heightmap;
  if (!ground.contains(centre.x(), centre.z())) return;
  const float surface = ground.height(centre.x(), centre.z());
  if (centre.y() >= surface) return;
  btTransform w = body.getWorldTransform();
  w.setOrigin(w.getOrigin() + btVector3(0, surface - lo.y(), 0));
  body.setWorldTransform(w);
  body.setInterpolationWorldTransform(w);
  btVector3 v = body.getLinearVelocity();
  v.setY(std::max(v.y(), 0.0f));
  body.setLinearVelocity(v);
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::dispatchContacts(World& world) {
  struct Key {
    std::uint64_t lo, hi;
    ColliderEntry* a;  // id lo
    ColliderEntry* b;
  };
  std::vector<Key> now;
  btDispatcher& dispatcher = bullet_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  now.reserve(static_cast<size_t>(manifolds));
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool perPoint = isCompound(o0) || isCompound(o1);
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= kContactDistance) continue;
      ColliderEntry* a = colliderFor(o0, pt.m_index0);
      ColliderEntry* b = colliderFor(o1, pt.m_index1);
      if (a == nullptr || b == nullptr || a == b) continue;
      if (a->body != nullptr && a->body == b->body) continue;  // one body's own parts and volumes
      if (a->collider->gameObject().isDestroying() || b->collider->gameObject().isDestroying()) continue;
      if (a->id > b->id) std::swap(a, b);
      now.push_back({a->id, b->id, a, b});
      if (!perPoint) break;
    }
  }
  auto less = [](const auto& x, const auto& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
  std::sort(now.begin(), now.end(), less);
  now.erase(std::unique(now.begin(), now.end(), [](const Key& x, const Key& y) { return x.lo == y.lo && x.hi == y.hi; }),
            now.end());

  auto side = [](const ColliderEntry& e) {
    Pair::Side s;
    s.id = e.id;
    s.collider = Ref<Collider>(e.collider);
    s.object = Ref<GameObject>(e.collider->gameObject());
    if (e.body != nullptr && &e.body->rb->gameObject() != &e.collider->gameObject()) {
      s.bodyObject = Ref<GameObject>(e.body->rb->gameObject());
    }
    s.tag = e.collider->gameObject().tag();
    return s;
  };

  std::vector<Pair> next;
  next.reserve(now.size());
  std::vector<Pair> exits;
  std::vector<size_t> enters;  // indices into next
  size_t p = 0;
  for (const Key& k : now) {
    while (p < pairs_.size() && less(pairs_[p], k)) exits.push_back(std::move(pairs_[p++]));
    if (p < pairs_.size() && pairs_[p].lo == k.lo && pairs_[p].hi == k.hi) {
      next.push_back(std::move(pairs_[p++]));
      continue;
    }
    Pair fresh;
    fresh.lo = k.lo;
    fresh.hi = k.hi;
    fresh.a = side(*k.a);
    fresh.b = side(*k.b);
    fresh.trigger = k.a->isTrigger() || k.b->isTrigger();
    enters.push_back(next.size());
    next.push_back(std::move(fresh));
  }
  while (p < pairs_.size()) exits.push_back(std::move(pairs_[p++]));
  pairs_ = std::move(next);
  if (exits.empty() && enters.empty()) return;

  // Callbacks may switch colliders off or destroy them: deliver from copies, through handles.
  auto contactOf = [](const Pair::Side& s) {
    Contact c;
    c.collider = s.collider;
    c.gameObject = s.object;
    c.tag = s.object ? s.object->tag() : s.tag;
    return c;
  };
  auto deliver = [&](const Pair& pair, World::ContactKind kind) {
    Contact toA = contactOf(pair.b);
    Contact toB = contactOf(pair.a);
    toA.ownCollider = pair.a.collider;
    toB.ownCollider = pair.b.collider;
    if (GameObject* o = pair.a.object.get()) world.sendContact(*o, kind, toA);
    if (GameObject* o = pair.a.bodyObject.get()) world.sendContact(*o, kind, toA);
    if (GameObject* o = pair.b.object.get()) world.sendContact(*o, kind, toB);
    if (GameObject* o = pair.b.bodyObject.get()) world.sendContact(*o, kind, toB);
  };
  for (const Pair& pair : exits) {
    deliver(pair, pair.trigger ? World::ContactKind::TriggerExit : World::ContactKind::CollisionExit);
  }
  std::vector<Pair> entering;
  entering.reserve(enters.size());
  for (size_t i : enters) entering.push_back(pairs_[i]);
  for (const Pair& pair : entering) {
    deliver(pair, pair.trigger ? World::ContactKind::TriggerEnter : World::ContactKind::CollisionEnter);
  }
}

void PhysicsWorld::sceneUnloading(World& /*world*/, Scene& /*scene*/) {
  // Leaving a scene reports no exits: its contacts are simply forgotten.
  pairs_.clear();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::passes(const ColliderEntry& e, const QueryFilter& filter) const {
  const Collider* c = e.collider;
  if (c == nullptr) return false;
  const GameObject& o = c->gameObject();
  if (o.isDestroying()) return false;
  if (e.isTrigger() && !filter.includeTriggers) return false;
  if (filter.onlyStatic && e.role != Role::Static) return false;
  const int layer = std::clamp(c->layer, 0, 31);
  if (((filter.layerMask >> layer) & 1u) == 0) return false;
  if (!filter.tag.empty() && o.tag() != filter.tag) return false;
  for (const std::string& t : filter.ignoreTags) {
    if (o.tag() == t) return false;
  }
  if (filter.ignoreRoot != nullptr) {
    for (const GameObject* a = &o; a != nullptr; a = a->parent()) {
      if (a == filter.ignoreRoot) return false;
    }
  }
  return true;
}

namespace {
// Whether a collision object may hold a collider a query's filter lets through, told before
// Bullet tests its shape against the query's: a lone collider by the filter (`passes`), a body
// unless the filter asks for static colliders only (its parts are told apart once touched).
template <class Passes>
bool mayPass(const btBroadphaseProxy* proxy, const QueryFilter& filter, Passes passes) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object == nullptr || object->getUserPointer() == nullptr) return true;
  if (object->getUserIndex() == kUserCollider) return passes(*static_cast<const ColliderEntry*>(object->getUserPointer()));
  return !filter.onlyStatic;
}

void fillHit(RaycastHit& hit, ColliderEntry& e, const btVector3& point, const btVector3& normal, float distance) {
  hit.point = gl(point);
  hit.normal = glm::normalize(gl(normal));
  hit.distance = distance;
  hit.collider = Ref<Collider>(e.collider);
  hit.gameObject = Ref<GameObject>(e.collider->gameObject());
  hit.rigidbody = e.body != nullptr ? Ref<Rigidbody>(e.body->rb) : Ref<Rigidbody>();
}
}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) {
  sync();
  const float len = glm::length(direction);
  if (len <= 0.0f || maxDistance <= 0.0f) return false;
  const btVector3 from = bt(origin);
  const btVector3 to = bt(origin + direction / len * maxDistance);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld* self;
    const QueryFilter* filter;
    ColliderEntry* entry = nullptr;
    Callback(const btVector3& a, const btVector3& b, const PhysicsWorld* s, const QueryFilter* f)
        : ClosestRayResultCallback(a, b), self(s), filter(f) {
      m_collisionFilterGroup = kQuery;
      m_collisionFilterMask = -1;
    }
    [[nodiscard]] bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ClosestRayResultCallback::needsCollision(proxy) &&
             mayPass(proxy, *filter, [&](const ColliderEntry& e) { return self->passes(e, *filter); });
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      ColliderEntry* e = colliderFor(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      if (e == nullptr || !self->passes(*e, *filter)) return m_closestHitFraction;
      entry = e;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  } cb(from, to, this, &filter);
  bullet_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || cb.entry == nullptr) return false;
  fillHit(hit, *cb.entry, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * maxDistance);
  return true;
}

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              RaycastHit& hit, const QueryFilter& filter) {
  sync();
  const float len = glm::length(direction);
  if (len <= 0.0f || maxDistance <= 0.0f || radius <= 0.0f) return false;
  btSphereShape sphere(radius);
  const btTransform from = pose(origin, glm::quat(1, 0, 0, 0));
  const btTransform to = pose(origin + direction / len * maxDistance, glm::quat(1, 0, 0, 0));
  struct Callback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld* self;
    const QueryFilter* filter;
    ColliderEntry* entry = nullptr;
    Callback(const btVector3& a, const btVector3& b, const PhysicsWorld* s, const QueryFilter* f)
        : ClosestConvexResultCallback(a, b), self(s), filter(f) {
      m_collisionFilterGroup = kQuery;
      m_collisionFilterMask = -1;
    }
    [[nodiscard]] bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ClosestConvexResultCallback::needsCollision(proxy) &&
             mayPass(proxy, *filter, [&](const ColliderEntry& e) { return self->passes(e, *filter); });
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      ColliderEntry* e =
          colliderFor(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      if (e == nullptr || !self->passes(*e, *filter)) return m_closestHitFraction;
      entry = e;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  } cb(from.getOrigin(), to.getOrigin(), this, &filter);
  bullet_->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
  if (!cb.hasHit() || cb.entry == nullptr) return false;
  fillHit(hit, *cb.entry, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * maxDistance);
  return true;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                       const QueryFilter& filter) {
  sync();
  std::vector<Ref<Collider>> out;
  if (radius <= 0.0f) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(pose(center, glm::quat(1, 0, 0, 0)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* self;
    const QueryFilter* filter;
    const btCollisionObject* probe;
    std::vector<ColliderEntry*> found;
    Callback(const PhysicsWorld* s, const QueryFilter* f, const btCollisionObject* p) : self(s), filter(f), probe(p) {
      m_collisionFilterGroup = kQuery;
      m_collisionFilterMask = -1;
    }
    [[nodiscard]] bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ContactResultCallback::needsCollision(proxy) &&
             mayPass(proxy, *filter, [&](const ColliderEntry& e) { return self->passes(e, *filter); });
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() >= kContactDistance) return 0;
      const bool first = w0->getCollisionObject() == probe;
      ColliderEntry* e = first ? colliderFor(w1->getCollisionObject(), index1) : colliderFor(w0->getCollisionObject(), index0);
      if (e != nullptr && self->passes(*e, *filter) && std::find(found.begin(), found.end(), e) == found.end()) {
        found.push_back(e);
      }
      return 0;
    }
  } cb(this, &filter, &probe);
  bullet_->world.contactTest(&probe, cb);
  for (ColliderEntry* e : cb.found) out.emplace_back(e->collider);
  return out;
}

}  // namespace platform
