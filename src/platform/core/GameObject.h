#pragma once
// A scene object: a name, a tag, an active flag, a transform, children and components.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Everything else holds a Ref. Objects are made through World (createObject, instantiate,
// scene loading) and removed with World::destroy, which takes effect at a safe point of the
// frame; the lifecycle callbacks (awake, onEnable, ...) are driven by World.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;
class World;

class GameObject final : public EngineObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Tags are compared exactly, case included. A new object has the tag "Untagged".
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // The object's own flag, and whether it and all its ancestors are on in a live scene.
  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const;
  // Switching on runs awake (first time) and onEnable of this object's components and of its
  // active descendants inside this call; switching off runs onDisable and ends their routines.
  void setActive(bool active);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }
  [[nodiscard]] World& world() const { return *world_; }
  [[nodiscard]] Scene* scene() const { return scene_; }
  // Destroy has been asked for; the object gets no further callbacks.
  [[nodiscard]] bool isDestroying() const { return destroying_; }

  // Hierarchy.
  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] GameObject& root();
  [[nodiscard]] size_t childCount() const { return children_.size(); }
  [[nodiscard]] GameObject* child(size_t index) const { return children_.at(index).get(); }
  // A descendant by a path of names separated by '/', e.g. "Armature/Pelvis"; inactive ones too.
  [[nodiscard]] GameObject* findChild(std::string_view path) const;
  // Moves the object under another parent (nullptr: to the scene root). With keepWorldPose the
  // world position and rotation stay as they were.
  // Moves the object under newParent (nullptr: a root of its scene). std::invalid_argument when
  // newParent is the object itself or lies inside it: a hierarchy never holds a cycle.
  void setParent(GameObject* newParent, bool keepWorldPose = true);
  // True when this object is `ancestor` or lies somewhere below it.
  [[nodiscard]] bool isInside(const GameObject& ancestor) const;
  // Depth-first from this object over the active nodes (an inactive node and its subtree are
  // skipped), parents before children, children in order.
  void forEachActiveNode(const std::function<void(GameObject&)>& visit);

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  [[nodiscard]] size_t componentCount() const { return components_.size(); }
  [[nodiscard]] Component* component(size_t index) const { return components_.at(index).get(); }
  template <class T>
  [[nodiscard]] T* getComponent() const;
  template <class T>
  [[nodiscard]] std::vector<T*> getComponents() const;
  // This object first, then its ancestors.
  template <class T>
  [[nodiscard]] T* getComponentInParent() const;
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class World;
  friend class Scene;
  friend class SceneBuilder;

  Component& attach(std::unique_ptr<Component> component);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroying_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
  return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeSelf_) return;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (const auto& child : children_) {
    child->collectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, false);
  return out;
}

// Switches an object on or off through a reference that may be empty (then nothing happens).
inline void setActive(const Ref<GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace platform
