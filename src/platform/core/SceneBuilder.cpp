/*
 * Turns a parsed scene description into live objects in three passes that can be spread over many
 * calls. The constructor flattens the object tree into a list; the passes then create all objects
 * with their components, read the component fields, and resolve the object references which those
 * fields queued. Counters remember the position, so build() or buildSteps() is called again until
 * it returns true, and take() then hands over the scene. Bad content surfaces as a SceneError that
 * names the file, object and, where it applies, the field.
 */
#include "platform/core/SceneBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace platform {

namespace {
constexpr size_t kNone = static_cast<size_t>(-1);
}

SceneBuilder::SceneBuilder(World& world, const SceneDesc& desc, PrefabSource& prefabs, std::unique_ptr<Scene> into,
                           bool lookInWorld)
    : world_(world), prefabs_(prefabs), scene_(std::move(into)), lookInWorld_(lookInWorld) {
  for (const auto& root : desc.roots) flatten(*root, kNone);
}

SceneBuilder::~SceneBuilder() = default;

// Lists each parent before its children, which create() relies on. Nodes point into the
// description, so it must stay alive until building ends.
void SceneBuilder::flatten(const ObjectDesc& desc, size_t parent) {
  const size_t index = nodes_.size();
  nodes_.push_back({&desc, parent});
  for (const auto& child : desc.children) flatten(*child, index);
}

float SceneBuilder::fraction() const {
  if (nodes_.empty()) return resolved_ ? 1.0f : 0.0f;
  // Each object counts twice, once created and once filled, and resolving counts as one more. With
  // 3 objects there are 7 units, so 3 created and 1 filled gives 4/7.
  const float units = static_cast<float>(2 * nodes_.size() + 1);
  return static_cast<float>(created_ + applied_ + (resolved_ ? 1 : 0)) / units;
}

bool SceneBuilder::build(std::chrono::steady_clock::duration budget) {
  const auto start = std::chrono::steady_clock::now();
  // A budget of zero or less means no limit. The clock is read only after a whole object, so every
  // call makes progress but may overrun.
  return buildUntil([&] { return budget.count() > 0 && std::chrono::steady_clock::now() - start >= budget; });
}

bool SceneBuilder::buildSteps(std::size_t steps) {
  std::size_t done = 0;
  // With 2 objects and 3 steps, the first call creates both and fills one; the second fills the
  // other, resolves and returns true. A count of 0 acts like 1.
  return buildUntil([&] { return ++done >= steps; });
}

bool SceneBuilder::buildUntil(const std::function<bool()>& overBudget) {
  while (created_ < nodes_.size()) {
    create(nodes_[created_++]);
    if (overBudget()) return false;
  }
  while (applied_ < nodes_.size()) {
    applyFields(nodes_[applied_++]);
    if (overBudget()) return false;
  }
  if (!resolved_) {
    // Not split up: all references are resolved within one call, whatever the budget.
    resolveAll();
    resolved_ = true;
  }
  return true;
}

void SceneBuilder::create(Node& node) {
  const ObjectDesc& d = *node.desc;
  auto object = std::make_unique<GameObject>(world_, d.name);
  GameObject& o = *object;
  o.tag_ = d.tag;
  o.activeSelf_ = d.active;
  o.transform_.localPosition = d.position;
  o.transform_.localRotation = d.rotation;
  o.transform_.localScale = d.scale;
  if (node.parent == kNone) {
    scene_->adoptRoot(std::move(object));
  } else {
    // Already created, because parents come first in the list. Roots get their scene from
    // adoptRoot, children from the parent.
    GameObject& parent = *nodes_[node.parent].made;
    o.parent_ = &parent;
    o.scene_ = parent.scene_;
    parent.children_.push_back(std::move(object));
  }
  for (const ComponentDesc& c : d.components) {
    if (!c.type->create) {
      throw SceneError(d.file + ": object \"" + d.path + "\": component \"" + c.type->name +
                       "\" cannot be placed in a scene file");
    }
    std::unique_ptr<Component> component = c.type->create();
    component->owner_ = &o;
    component->type_ = c.type;
    component->enabled_ = c.enabled.value_or(true);
    // One component is added per description, in the same order; applyFields pairs the two lists
    // by index.
    o.components_.push_back(std::move(component));
  }
  node.made = &o;
  made_[&d] = &o;
}

void SceneBuilder::applyFields(Node& node) {
  const ObjectDesc& d = *node.desc;
  GameObject& o = *node.made;
  for (size_t i = 0; i < d.components.size(); ++i) {
    const ComponentDesc& c = d.components[i];
    Component& component = *o.components_[i];
    for (const auto& [name, value] : c.fields) {
      const FieldInfo* field = c.type->field(name);
      // Set before the read, since a codec may call resolveObject(), which stores both with the
      // queued reference.
      currentScope_ = value.scope;
      currentWhere_ = value.scope->file + ": object \"" + d.path + "\": component \"" + c.type->name + "\": field \"" +
                      name + "\"";
      try {
        field->read(component, value.value, *this);
      } catch (const FieldError& e) {
        throw SceneError(currentWhere_ + ": " + e.what());
      } catch (const SceneError& e) {
        throw SceneError(currentWhere_ + ": " + e.what());
      } catch (const Json::exception& e) {
        throw SceneError(currentWhere_ + ": " + e.what());
      } catch (const std::exception& e) {
        // A library below a codec (the filesystem, an allocation): still bad content of this field.
        throw SceneError(currentWhere_ + ": " + e.what());
      }
    }
  }
  currentScope_ = nullptr;
}

// The assignment waits until every object has its fields, so references may point forwards or
// backwards in the scene.
void SceneBuilder::resolveObject(const std::string& reference, std::function<void(GameObject&)> assign) {
  pending_.push_back({reference, currentScope_, currentWhere_, std::move(assign)});
}

void SceneBuilder::resolveAll() {
  // A resolution may defer more (an object argument of a bound call): walk by index.
  for (size_t i = 0; i < pending_.size(); ++i) {
    // A copy, because the assignment may append to pending_ and so move its elements.
    Pending p = pending_[i];
    GameObject* target = nullptr;
    if (p.scope != nullptr) {
      if (const ObjectDesc* d = p.scope->resolve(p.reference)) {
        auto it = made_.find(d);
        if (it != made_.end()) target = it->second;
      }
    }
    // The description's own scope goes first; the world is asked only if that found nothing and
    // the builder was told to look there.
    if (target == nullptr && lookInWorld_) target = world_.find(p.reference);
    if (target == nullptr) throw SceneError(p.where + ": reference \"" + p.reference + "\" resolves to nothing");
    // Restored so that a reference deferred by this assignment inherits the same scope and error
    // location.
    currentScope_ = p.scope;
    currentWhere_ = p.where;
    try {
      p.assign(*target);
    } catch (const FieldError& e) {
      throw SceneError(p.where + ": " + e.what());
    }
  }
  pending_.clear();
}

std::shared_ptr<const Prefab> SceneBuilder::prefab(const std::string& name) {
  try {
    auto prefab = prefabs_.get(name);
    // Check its structure now, so that a bad prefab is found when the scene loads.
    (void)parsePrefabInstance(*prefab, world_.registry(), prefabs_);
    return prefab;
  } catch (const SceneError& e) {
    // Rethrown as a FieldError so that applyFields() puts the location of the field in front.
    throw FieldError(std::string("prefab \"") + name + "\": " + e.what());
  }
}

const TypeRegistry& SceneBuilder::registry() const { return world_.registry(); }

std::filesystem::path SceneBuilder::contentPath(const std::string& relative) const {
  return prefabs_.contentDir() / relative;
}

// Leaves the builder without a scene, so call it only after building has returned true.
std::unique_ptr<Scene> SceneBuilder::take() { return std::move(scene_); }

}  // namespace platform
