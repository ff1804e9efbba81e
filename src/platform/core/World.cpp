#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "platform/core/BuiltinComponents.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {
constexpr double kFrameClockEpsilon = 1e-9;  // seconds; absorbs rounding when frame times add up
}

std::size_t detail::nextTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void detail::EnabledList::add(Component& c) {
  c.listIndex_ = static_cast<std::uint32_t>(items_.size());
  items_.push_back(&c);
}

void detail::EnabledList::remove(Component& c) {
  if (c.listIndex_ < items_.size() && items_[c.listIndex_] == &c) {
    items_[c.listIndex_] = nullptr;
    holes_ = true;
  }
}

void detail::EnabledList::compact() {
  if (!holes_) return;
  size_t out = 0;
  for (Component* c : items_) {
    if (c == nullptr) continue;
    c->listIndex_ = static_cast<std::uint32_t>(out);
    items_[out++] = c;
  }
  items_.resize(out);
  holes_ = false;
}

void logHookFailure(const Component& component, const char* hook, const char* what) {
  log::error("{}.{} on \"{}\" failed: {}", component.typeName(), hook, component.gameObject().name(), what);
}

World::World(WorldConfig config)
    : config_(std::move(config)),
      registry_(std::make_unique<TypeRegistry>()),
      settings_(std::make_unique<Settings>()),
      keptScene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      activeScene_(std::make_unique<Scene>("Untitled", -1)),
      random_(config_.seed) {
  keptScene_->live_ = true;
  activeScene_->live_ = true;
  registerBuiltinComponents(*registry_);
  scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
  // Tear down in a defined order: routines first (their frames may hold handles), then the
  // scenes with their callbacks, then the services the components talked to.
  routines_.stopAll();
  if (activeScene_) {
    while (activeScene_->rootCount() > 0) teardown(*activeScene_->root(activeScene_->rootCount() - 1));
  }
  if (keptScene_) {
    while (keptScene_->rootCount() > 0) teardown(*keptScene_->root(keptScene_->rootCount() - 1));
  }
  scenes_.reset();
  // Last added first: a service may use one added before it (the renderer the window's context).
  while (!services_.empty()) {
    foundServices_.clear();
    services_.pop_back();
  }
}

void World::setSettings(std::unique_ptr<Settings> settings) {
  settings_ = std::move(settings);
  // A step of 0 would never advance, a negative one runs time backwards, a huge one skips the
  // world past every contact: the physics step is refused outside a millisecond to a tenth of
  // a second.
  time_.fixedDeltaTime = settings_->getFloat("time.fixedStep", time_.fixedDeltaTime, kMinFixedStep, kMaxFixedStep);
  time_.maxFixedStepsPerFrame =
      settings_->getInt("time.maxStepsPerFrame", time_.maxFixedStepsPerFrame, 1, kMaxFixedStepsPerFrame);
  time_.maximumDeltaTime =
      settings_->getFloat("time.maximumDeltaTime", time_.maximumDeltaTime, kMinFixedStep, kMaxDeltaTime);
}

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  activeScene_->adoptRoot(std::move(object));
  if (parent != nullptr) ref.setParent(parent, false);
  return ref;
}

void World::destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds > 0) {
    delayed_.push_back({Ref<GameObject>(object), {}, time_.time + delaySeconds});
    return;
  }
  if (object.destroying_) return;
  markDestroying(object);
  destroyQueue_.emplace_back(object);
}

void World::destroy(Component& component, float delaySeconds) {
  if (delaySeconds > 0) {
    delayed_.push_back({{}, Ref<Component>(component), time_.time + delaySeconds});
    return;
  }
  if (component.destroying_) return;
  component.destroying_ = true;
  // Its routines end now, with its other calls, not at the safe point.
  if (auto* b = dynamic_cast<Behaviour*>(&component)) routines_.stopOwner(b);
  destroyComponentQueue_.emplace_back(component);
}

void World::markDestroying(GameObject& object) {
  object.destroying_ = true;
  for (auto& c : object.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) routines_.stopOwner(b);
  }
  for (auto& child : object.children_) markDestroying(*child);
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.root();
  Scene* from = root.scene_;
  if (from == keptScene_.get() || from == nullptr) return;
  keptScene_->adoptRoot(from->releaseRoot(root));
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (const Scene* scene : {keptScene_.get(), activeScene_.get()}) {
    for (size_t i = 0; i < scene->rootCount() && found == nullptr; ++i) {
      GameObject* root = scene->root(i);
      if (!root->activeInHierarchy()) continue;
      root->forEachActiveNode([&](GameObject& o) {
        if (found == nullptr && !o.destroying_ && o.compareTag(tag)) found = &o;
      });
    }
    if (found != nullptr) break;
  }
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const Scene* scene : {keptScene_.get(), activeScene_.get()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      GameObject* root = scene->root(i);
      if (!root->activeInHierarchy()) continue;
      root->forEachActiveNode([&](GameObject& o) {
        if (!o.destroying_ && o.compareTag(tag)) out.push_back(&o);
      });
    }
  }
  return out;
}

GameObject* World::find(std::string_view path) const {
  for (const Scene* scene : {keptScene_.get(), activeScene_.get()}) {
    GameObject* o = scene->find(path);
    if (o != nullptr && o->activeInHierarchy() && !o->destroying_) return o;
  }
  return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void World::addLive(Component& c) {
  c.liveSlot_ = live_.size();
  live_.push_back(&c);
  if (c.listSlot_ != Component::kUnlisted) {
    if (c.listSlot_ >= lists_.size()) lists_.resize(c.listSlot_ + 1);
    if (!lists_[c.listSlot_]) lists_[c.listSlot_] = std::make_unique<detail::EnabledList>();
    lists_[c.listSlot_]->add(c);
  }
}

void World::removeLive(Component& c) {
  if (c.liveSlot_ < live_.size() && live_[c.liveSlot_] == &c) {
    live_[c.liveSlot_] = nullptr;
    liveHasHoles_ = true;
  }
  if (c.listSlot_ < lists_.size() && lists_[c.listSlot_]) lists_[c.listSlot_]->remove(c);
}

void World::compactLive() {
  for (const auto& list : lists_) {
    if (list) list->compact();
  }
  if (!liveHasHoles_) return;
  size_t out = 0;
  for (Component* c : live_) {
    if (c == nullptr) continue;
    c->liveSlot_ = out;
    live_[out++] = c;
  }
  live_.resize(out);
  liveHasHoles_ = false;
}

void World::refresh(Component& c) {
  const bool wanted = c.enabled_ && c.awoken_ && !c.destroying_ && !c.owner_->destroying_ &&
                      c.owner_->activeInHierarchy();
  if (wanted && !c.live_) {
    c.live_ = true;
    addLive(c);
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    guarded(c, "onEnable", [&] { c.onEnable(); });
  } else if (!wanted && c.live_) {
    c.live_ = false;
    removeLive(c);
    guarded(c, "onDisable", [&] { c.onDisable(); });
  }
}

std::vector<Ref<GameObject>> World::childrenOf(const GameObject& object) {
  std::vector<Ref<GameObject>> children;
  children.reserve(object.children_.size());
  for (const auto& child : object.children_) children.emplace_back(child.get());
  return children;
}

void World::activateTree(GameObject& object) {
  // Callbacks may switch things off, destroy them or add to them while we walk: re-check the
  // object at every step and walk by index.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy() || object.destroying_) return;
    Component& c = *object.components_[i];
    if (c.destroying_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      guarded(c, "awake", [&] { c.awake(); });
    }
    refresh(c);
  }
  // The children as they were: one may move itself elsewhere while waking, which must not
  // skip the siblings after it.
  for (const Ref<GameObject>& ref : childrenOf(object)) {
    if (!object.activeInHierarchy() || object.destroying_) return;
    GameObject* child = ref.get();
    if (child != nullptr && child->parent_ == &object && child->activeSelf_ && !child->destroying_) {
      activateTree(*child);
    }
  }
}

void World::deactivateTree(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    refresh(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.stopOwner(b);
  }
  for (const Ref<GameObject>& ref : childrenOf(object)) {
    GameObject* child = ref.get();
    if (child != nullptr && child->parent_ == &object && child->activeSelf_) deactivateTree(*child);
  }
}

void World::componentAttached(Component& c) {
  GameObject& o = *c.owner_;
  if (!o.activeInHierarchy() || o.destroying_) return;
  c.awoken_ = true;
  guarded(c, "awake", [&] { c.awake(); });
  refresh(c);
}

void World::flushStarts() {
  // A start may switch on more objects, whose starts then run in this same flush.
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (c->started_ || !c->live_ || c->destroying_ || c->owner_->destroying_) continue;
      c->started_ = true;
      guarded(*c, "start", [&] { c->start(); });
    }
  }
}

void World::forgetStart(const Component& c) {
  if (!c.startQueued_) return;
  startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), &c), startQueue_.end());
}

void World::forEachLive(void (Component::*hook)(), const char* name) {
  // Components enabled during this pass are not in it: they start first, next time round.
  const size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c == nullptr || !c->started_ || c->destroying_ || c->owner_->destroying_) continue;
    guarded(*c, name, [&] { (c->*hook)(); });
  }
}

void World::sendContact(GameObject& target, ContactKind kind, const Contact& other) {
  if (target.destroying_ || !target.activeInHierarchy()) return;
  for (size_t i = 0; i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (!c.live_ || c.destroying_) continue;
    switch (kind) {
      case ContactKind::TriggerEnter: guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); }); break;
      case ContactKind::TriggerExit: guarded(c, "onTriggerExit", [&] { c.onTriggerExit(other); }); break;
      case ContactKind::CollisionEnter: guarded(c, "onCollisionEnter", [&] { c.onCollisionEnter(other); }); break;
      case ContactKind::CollisionExit: guarded(c, "onCollisionExit", [&] { c.onCollisionExit(other); }); break;
    }
  }
}

// ---------------------------------------------------------------- destruction

void World::disableTree(GameObject& object) {
  // By index: a callback may add a component to the object while we walk.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->live_) {
      c->live_ = false;
      removeLive(*c);
      guarded(*c, "onDisable", [&] { c->onDisable(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) routines_.stopOwner(b);
  }
  for (size_t i = 0; i < object.children_.size(); ++i) disableTree(*object.children_[i]);
}

void World::destroyTree(GameObject& object) {
  for (size_t i = 0; i < object.children_.size(); ++i) destroyTree(*object.children_[i]);
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    forgetStart(*c);
    if (c->awoken_) {
      c->awoken_ = false;
      guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    }
    // A routine could have been started from onDisable/onDestroy: it dies with its owner.
    if (auto* b = dynamic_cast<Behaviour*>(c)) routines_.stopOwner(b);
  }
}

void World::teardown(GameObject& object) {
  object.destroying_ = true;
  markDestroying(object);
  disableTree(object);
  destroyTree(object);
  std::unique_ptr<GameObject> owned;
  if (object.parent_ != nullptr) {
    auto& siblings = object.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else if (object.scene_ != nullptr) {
    owned = object.scene_->releaseRoot(object);
  }
  // owned goes out of scope here: the subtree's memory is released and its handles read absent.
}

void World::teardownComponent(Component& c) {
  if (c.live_) {
    c.live_ = false;
    removeLive(c);
    guarded(c, "onDisable", [&] { c.onDisable(); });
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.stopOwner(b);
  forgetStart(c);
  if (c.awoken_) {
    c.awoken_ = false;
    guarded(c, "onDestroy", [&] { c.onDestroy(); });
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.stopOwner(b);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::processDestroys() {
  // Delayed destroys whose time has come join the queue.
  for (size_t i = 0; i < delayed_.size();) {
    if (time_.time + kFrameClockEpsilon >= delayed_[i].when) {
      DelayedDestroy d = std::move(delayed_[i]);
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
      if (d.object) destroy(*d.object);
      if (d.component) destroy(*d.component);
    } else {
      ++i;
    }
  }
  // onDisable/onDestroy may destroy more: loop until nothing is left.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponentQueue_);
    for (auto& ref : components) {
      if (Component* c = ref.get()) teardownComponent(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (auto& ref : objects) {
      if (GameObject* o = ref.get()) teardown(*o);
    }
  }
  compactLive();
}

void World::activateScene(std::unique_ptr<Scene> scene) {
  for (auto& s : services_) s->sceneUnloading(*this, *activeScene_);
  // Everything in the old scene goes, with its routines; kept objects stay.
  while (activeScene_->rootCount() > 0) teardown(*activeScene_->root(activeScene_->rootCount() - 1));
  processDestroys();
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [](const DelayedDestroy& d) { return !d.object && !d.component; }),
                 delayed_.end());
  activeScene_ = std::move(scene);
  activeScene_->live_ = true;
  // The roots as they were: a script may move its own root to the kept scene (a manager that
  // survives loads) or destroy it while waking, which must not skip the roots after it.
  std::vector<Ref<GameObject>> roots;
  roots.reserve(activeScene_->rootCount());
  for (size_t i = 0; i < activeScene_->rootCount(); ++i) roots.emplace_back(activeScene_->root(i));
  for (const Ref<GameObject>& ref : roots) {
    GameObject* root = ref.get();
    if (root != nullptr && root->activeSelf_ && !root->destroying_) activateTree(*root);
  }
  for (auto& s : services_) s->sceneActivated(*this, *activeScene_);
}

void World::stageScene(Scene& scene, ScenePreparation& preparation) {
  for (auto& s : services_) s->sceneStaged(*this, scene, preparation);
}

// ---------------------------------------------------------------- the frame

void World::runFrame(double realSeconds) {
  if (inFrame_) {
    // A script running a frame from inside one would call every hook out of the frame's order.
    log::error("a frame was run from inside a frame; ignored");
    return;
  }
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  Time& t = time_;
  const double real = std::max(realSeconds, 0.0);
  // The simulation follows at most maximumDeltaTime of a long frame; real time is real time.
  const double scaled = suspended_ ? 0.0 : std::min(real, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
  t.unscaledDeltaTime = static_cast<float>(real);
  t.deltaTime = static_cast<float>(scaled);
  // The clocks add the frame's length itself, not its float copy: 0.02 as a float is a little
  // short, and fifty of them would end a one-second wait a frame late.
  t.unscaledTime += real;
  t.time += scaled;
  ++t.frameCount;

  for (auto& s : services_) s->beginFrame(*this);
  scenes_->update();
  flushStarts();

  // Physics steps: as many fixed steps as the game time of this frame holds, capped.
  fixedAccumulator_ += scaled;
  int steps = 0;
  while (fixedAccumulator_ + kFrameClockEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0 &&
         steps < t.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    ++steps;
    t.fixedTime += t.fixedDeltaTime;
    const float frameDelta = t.deltaTime;
    t.deltaTime = t.fixedDeltaTime;
    t.inFixedStep = true;
    flushStarts();
    forEachLive(&Component::fixedUpdate, "fixedUpdate");
    for (auto& s : services_) s->fixedStep(*this, t.fixedDeltaTime);
    routines_.resume(RoutineScheduler::Phase::FixedStep, t);
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }
  // The cap was hit: drop the backlog rather than owe it to later frames.
  if (steps == t.maxFixedStepsPerFrame || fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  processDestroys();

  flushStarts();
  forEachLive(&Component::update, "update");
  routines_.resume(RoutineScheduler::Phase::Frame, t);
  forEachLive(&Component::lateUpdate, "lateUpdate");
  for (auto& s : services_) s->lateFrame(*this, t.deltaTime);
  for (auto& s : services_) s->render(*this);
  routines_.resume(RoutineScheduler::Phase::EndOfFrame, t);
  processDestroys();
  scenes_->activateIfReady();
}

void World::runFrames(int count, double realSecondsEach) {
  for (int i = 0; i < count && !quitRequested_; ++i) runFrame(realSecondsEach);
}

void World::runFor(double realSeconds, double realSecondsEach) {
  const double end = time_.unscaledTime + realSeconds - kFrameClockEpsilon;
  while (time_.unscaledTime < end && !quitRequested_) runFrame(realSecondsEach);
}

void World::requestQuit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void World::reportContentError(const std::string& message) {
  log::error("{}", message);
  if (onContentError) {
    onContentError(message);
  } else {
    requestQuit(2);
  }
}

}  // namespace platform

namespace platform {

GameObject& World::instantiate(const Prefab& prefab, GameObject* parent) {
  return instantiateAt(prefab, parent, nullptr, nullptr);
}

GameObject& World::instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  return instantiateAt(prefab, parent, &position, &rotation);
}

GameObject& World::instantiateAt(const Prefab& prefab, GameObject* parent, const glm::vec3* position,
                                 const glm::quat* rotation) {
  std::unique_ptr<GameObject> root;
  try {
    std::unique_ptr<Scene> staged = scenes_->buildPrefab(prefab);
    root = staged->releaseRoot(*staged->root(0));
  } catch (const SceneError& e) {
    // A prefab that cannot be built leaves an empty object in its place; the game goes on.
    log::error("{}", e.what());
    root = std::make_unique<GameObject>(*this, prefab.name);
  }
  GameObject& ref = *root;
  // Join the live scene switched off, then switch on: awake and onEnable run here, once.
  const bool active = ref.activeSelf_;
  ref.activeSelf_ = false;
  activeScene_->adoptRoot(std::move(root));
  if (parent != nullptr) ref.setParent(parent, false);
  if (position != nullptr) ref.transform().setPosition(*position);
  if (rotation != nullptr) ref.transform().setRotation(*rotation);
  ref.setActive(active);
  return ref;
}

}  // namespace platform
