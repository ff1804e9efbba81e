#pragma once
// The world: the live scenes, the frame loop, object lifecycle, routines and services.
//
// One World runs the game on one thread (the script thread). runFrame() owns the frame; its
// order is written once there and in docs/architecture.md:
//   begin frame (services: input)  → scene loading work → pending starts
//   → physics steps (each: pending starts, fixedUpdate, services' step and contacts,
//     routines waiting for a physics step)
//   → destroys → pending starts → update → routines (timed, next-frame, until)
//   → lateUpdate → services' late frame → render → end-of-frame routines
//   → destroys → scene switch

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnabledList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Service.h"
#include "platform/core/Time.h"
#include "platform/core/TypeSlot.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class TypeRegistry;
class SceneManager;
class Settings;
struct Prefab;

struct WorldConfig {
  std::filesystem::path contentDir;  // content/ folder: scenes, prefabs, settings
  std::filesystem::path dataDir;     // the player's data folder (save file, logs)
  std::uint64_t seed = 5489u;
  bool headless = true;              // no window, no sound device
  // Where files that can always be made again are kept (navigation meshes); empty: dataDir.
  // Several worlds may share one: its files are keyed by what they were made from.
  std::filesystem::path cacheDir{};
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  [[nodiscard]] const WorldConfig& config() const { return config_; }
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] RoutineScheduler& routines() { return routines_; }
  [[nodiscard]] TypeRegistry& registry() { return *registry_; }
  [[nodiscard]] const TypeRegistry& registry() const { return *registry_; }
  [[nodiscard]] SceneManager& scenes() { return *scenes_; }
  [[nodiscard]] Random& random() { return random_; }
  // content/settings.json; empty settings when there is no content folder.
  [[nodiscard]] const Settings& settings() const { return *settings_; }
  // Takes the settings and the time step from them; SceneError for a "time" value out of its
  // range (fixedStep and maximumDeltaTime kMinFixedStep..kMax*, maxStepsPerFrame 1..100).
  void setSettings(std::unique_ptr<Settings> settings);
  static constexpr float kMinFixedStep = 0.001f;        // seconds
  static constexpr float kMaxFixedStep = 0.1f;          // seconds
  static constexpr float kMaxDeltaTime = 1.0f;          // seconds of simulation per frame at most
  static constexpr int kMaxFixedStepsPerFrame = 100;

  // The scene the game is in, and the scene of objects kept across loads.
  [[nodiscard]] Scene& activeScene() { return *activeScene_; }
  [[nodiscard]] Scene& keptScene() { return *keptScene_; }

  // ---- objects ----
  // A new, active object in the active scene (or under parent).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // A copy of a prefab, built and switched on now, at the prefab's own pose under parent.
  GameObject& instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  GameObject& instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);
  // Destroys now-ish (at the next safe point of the frame), or after delay game seconds.
  // From the call on, the object and its subtree get no callbacks but onDisable/onDestroy.
  void destroy(GameObject& object, float delaySeconds = 0);
  void destroy(Component& component, float delaySeconds = 0);
  // Keeps the object's root across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  // The first active object with this exact tag (kept objects first, then the active scene).
  [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // An active object by name or '/'-separated path from a root.
  [[nodiscard]] GameObject* find(std::string_view path) const;
  // Every component of type T on active objects of the live scenes, in scene order.
  template <class T>
  [[nodiscard]] std::vector<T*> findAll() const;
  // The active, enabled components of a listed type T (one that calls listAs<T>()), in the
  // order they were enabled, without walking the scenes (EnabledList.h).
  template <class T>
  [[nodiscard]] EnabledRange<T> enabled() const;

  // ---- the frame ----
  // Runs one frame that took realSeconds of real time.
  void runFrame(double realSeconds);
  // A frame is running (a script is being called from runFrame).
  [[nodiscard]] bool inFrame() const { return inFrame_; }
  // Runs frames of a fixed real length; for tests and --fast runs.
  void runFrames(int count, double realSecondsEach);
  // Runs frames of the given length until this much real time has been simulated.
  void runFor(double realSeconds, double realSecondsEach);
  // The game is interrupted, as a phone's game is while a full-screen advert covers it: game
  // time stands still from the next frame on (no physics steps, game-time waits hold, frames see
  // a zero step) while real time, input and drawing go on. The time scale is left as it is.
  void setSuspended(bool suspended) { suspended_ = suspended; }
  [[nodiscard]] bool suspended() const { return suspended_; }

  // ---- services ----
  template <class T, class... Args>
  T& addService(Args&&... args);
  // The first service that is a T (a class or one of its interfaces), or null. After the first
  // look-up of a type this is an index into a table, cheap enough for every physics step.
  // Script thread only (the table is filled as types are looked up).
  template <class T>
  [[nodiscard]] T* service() const;

  // ---- quitting and content errors ----
  void requestQuit(int exitCode = 0);
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }
  [[nodiscard]] int exitCode() const { return exitCode_; }
  // Bad content found at run time (a scene that fails to load): logged as one line; by
  // default the game then quits with exit code 2, since it cannot go on without the scene.
  void reportContentError(const std::string& message);
  std::function<void(const std::string&)> onContentError;

  // Calls a script hook, logging (not propagating) what it throws.
  template <class F>
  void guarded(const Component& component, const char* hook, F&& call);
  enum class ContactKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

 private:
  // The engine's own pieces drive the lifecycle through the operations below; a script never
  // can (a call out of the frame's order would wake, switch or tear down objects mid-pass).
  // Tests of the engine reach them through TestAccess (tests/support/TestAccess.h).
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend class PhysicsWorld;
  friend class Physics2D;
  friend struct TestAccess;

  // Delivers a contact to the enabled behaviours of an object.
  void sendContact(GameObject& target, ContactKind kind, const Contact& other);
  // Brings a component's enabled state in line with its flags and its object.
  void refresh(Component& component);
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  // Registers a new component with its object: awake and onEnable now if the object is live.
  void componentAttached(Component& component);
  // Swaps in a fully built scene at a safe point: the old scene is torn down, the new goes live.
  void activateScene(std::unique_ptr<Scene> scene);
  // Asks every service for the work a staged scene needs before it goes live.
  void stageScene(Scene& scene, ScenePreparation& preparation);
  // Tears down everything destroy() has queued (and delayed destroys that are due).
  void processDestroys();
  void flushStarts();

  struct DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double when;  // game time
  };

  GameObject& instantiateAt(const Prefab& prefab, GameObject* parent, const glm::vec3* position,
                            const glm::quat* rotation);
  void forEachLive(void (Component::*hook)(), const char* name);
  void addLive(Component& c);
  void removeLive(Component& c);
  void compactLive();
  void markDestroying(GameObject& object);
  void teardown(GameObject& object);
  void teardownComponent(Component& component);
  void disableTree(GameObject& object);
  void destroyTree(GameObject& object);
  void forgetStart(const Component& c);
  static std::vector<Ref<GameObject>> childrenOf(const GameObject& object);

  WorldConfig config_;
  Time time_;
  double fixedAccumulator_ = 0;  // game seconds not yet simulated by a physics step
  RoutineScheduler routines_;
  std::unique_ptr<TypeRegistry> registry_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Scene> keptScene_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<SceneManager> scenes_;
  Random random_;
  std::vector<std::unique_ptr<Service>> services_;
  // Looked-up services by type slot (TypeSlot.h): what service<T>() found for T, as a T*;
  // emptied whenever the services change.
  struct FoundService {
    bool known = false;
    void* service = nullptr;
  };
  mutable std::vector<FoundService> foundServices_;
  // Enabled components of listed types, by type slot; each list stays where it is (a walk holds it).
  std::vector<std::unique_ptr<detail::EnabledList>> lists_;

  std::vector<Component*> live_;        // enabled components in the order they were enabled
  bool liveHasHoles_ = false;
  std::vector<Component*> startQueue_;  // enabled, start not yet run
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<DelayedDestroy> delayed_;

  bool inFrame_ = false;
  bool suspended_ = false;  // game time stands still (see setSuspended)
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

template <class T, class... Args>
T& World::addService(Args&&... args) {
  auto service = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *service;
  services_.push_back(std::move(service));
  foundServices_.clear();
  return ref;
}

template <class T>
T* World::service() const {
  const size_t slot = detail::typeSlot<T>();
  if (slot < foundServices_.size() && foundServices_[slot].known) return static_cast<T*>(foundServices_[slot].service);
  T* found = nullptr;
  for (const auto& s : services_) {
    if ((found = dynamic_cast<T*>(s.get())) != nullptr) break;
  }
  if (slot >= foundServices_.size()) foundServices_.resize(slot + 1);
  foundServices_[slot] = {true, found};
  return found;
}

template <class T>
EnabledRange<T> World::enabled() const {
  static_assert(std::is_base_of_v<Component, T>);
  static const std::vector<Component*> kNone;
  const size_t slot = detail::typeSlot<T>();
  return EnabledRange<T>(slot < lists_.size() && lists_[slot] ? lists_[slot]->items() : kNone);
}

template <class T>
std::vector<T*> World::findAll() const {
  std::vector<T*> out;
  for (const Scene* scene : {keptScene_.get(), activeScene_.get()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (T* t : scene->root(i)->getComponentsInChildren<T>(false)) {
        if (!t->gameObject().isDestroying()) out.push_back(t);
      }
    }
  }
  return out;
}

void logHookFailure(const Component& component, const char* hook, const char* what);

template <class F>
void World::guarded(const Component& component, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    logHookFailure(component, hook, e.what());
  } catch (...) {
    logHookFailure(component, hook, "unknown exception");
  }
}

}  // namespace platform
