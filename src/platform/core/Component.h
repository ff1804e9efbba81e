#pragma once
// Components attach behaviour and data to a scene object. Behaviours are components that can
// also run timed routines; the game's scripts derive from Behaviour.
//
// Lifecycle, driven by World (docs/architecture.md has the full order):
//   awake        once, the first time the object is active in the hierarchy, even when the
//                component itself is disabled
//   onEnable     every time the component becomes enabled on an active object
//   start        once, before the first fixedUpdate or update, only while enabled
//   fixedUpdate  every physics step          update / lateUpdate  every frame
//   onDisable    every time it stops being enabled (or its object goes inactive or is destroyed)
//   onDestroy    once, when destroyed, if awake had run
// A disabled component gets no steps, frames or contacts. A component whose object is being
// destroyed gets no further calls but onDisable/onDestroy.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeSlot.h"

namespace platform {

class GameObject;
class Transform;
class World;
class Component;
struct Time;
struct ComponentType;
namespace detail {
class EnabledList;
}

// One side of a contact, as seen by the other side's behaviours.
struct Contact {
  Ref<Component> collider;      // the other collider
  Ref<GameObject> gameObject;   // the object that carries it
  std::string tag;              // that object's tag at the moment of contact
  Ref<Component> ownCollider;   // the receiver's collider in the pair (on its object or, for a
                                // body, on one of its children: a hit volume, say)
};

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override = default;

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] World& world() const;
  [[nodiscard]] const Time& time() const;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  [[nodiscard]] bool isActiveAndEnabled() const;
  // The registered type name ("GameManager"), or the C++ name when not registered.
  [[nodiscard]] std::string typeName() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(const Contact& /*other*/) {}
  virtual void onTriggerExit(const Contact& /*other*/) {}
  virtual void onCollisionEnter(const Contact& /*other*/) {}
  virtual void onCollisionExit(const Contact& /*other*/) {}

 protected:
  // Lists this component, while it is enabled, in the world's list for T
  // (World::enabled<T>()): called by the constructor of a type a service serves.
  template <class T>
  void listAs() {
    listSlot_ = static_cast<std::uint32_t>(detail::typeSlot<T>());
  }

 private:
  friend class GameObject;
  friend class World;
  friend class SceneBuilder;
  friend class detail::EnabledList;

  static constexpr std::uint32_t kUnlisted = std::numeric_limits<std::uint32_t>::max();

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;  // set when made through the registry
  bool enabled_ = true;                  // the component's own flag
  bool awoken_ = false;                  // awake has run
  bool live_ = false;                    // onEnable delivered, onDisable not yet
  bool started_ = false;                 // start has run
  bool startQueued_ = false;             // waiting in the world's start queue
  bool destroying_ = false;              // destroy asked for; no further callbacks
  size_t liveSlot_ = 0;                  // index in the world's list of enabled components
  std::uint32_t listSlot_ = kUnlisted;   // the world's typed list it joins while enabled
  std::uint32_t listIndex_ = 0;          // its place in that list
};

class Behaviour : public Component {
 public:
  // Starts a routine owned by this behaviour; its first step runs before this returns.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
};

}  // namespace platform
