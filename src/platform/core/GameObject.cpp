/*
 * Keeps the object tree consistent while objects are switched, moved and given components. Parents
 * own children through unique_ptr and children point back with a plain pointer, so both sides
 * change together. Switching and moving compare activity in the hierarchy before and after, and
 * call on the World only when it differs.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace platform {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children and components go with us; they are already torn down by World.
  components_.clear();
  children_.clear();
}

bool GameObject::activeInHierarchy() const {
  if (!activeSelf_) return false;
  if (parent_ != nullptr) return parent_->activeInHierarchy();
  // The root's scene has the last word: without a scene, or in one that is not live, the whole
  // tree counts as inactive.
  return scene_ != nullptr && scene_->live();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both readings are false, so only the flag changes and the World is
  // not called.
  const bool before = activeInHierarchy();
  activeSelf_ = active;
  const bool after = activeInHierarchy();
  if (!before && after) {
    world_->activateTree(*this);
  } else if (before && !after) {
    world_->deactivateTree(*this);
  }
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return *o;
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // "Armature/Pelvis" gives "Armature" and leaves "Pelvis"; the next pass finds no slash, takes
    // that and empties the path, which ends the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." parts stay on the current object, so "a//b" equals "a/b" and an empty path
    // returns this object.
    if (part.empty() || part == ".") continue;
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part && !child->destroying_) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<GameObject*>(current);  // NOLINT: lookups hand out mutable objects
}

bool GameObject::isInside(const GameObject& ancestor) const {
  for (const GameObject* p = this; p != nullptr; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  // Checked before anything is unlinked, so a throw leaves the tree as it was.
  if (newParent != nullptr && newParent->isInside(*this)) {
    throw std::invalid_argument("\"" + name_ + "\" cannot be put under \"" + newParent->name_ +
                                "\": it would contain itself");
  }
  const bool before = activeInHierarchy();
  const glm::vec3 worldPos = transform_.position();
  const glm::quat worldRot = transform_.rotation();

  // Holds ownership between the two parents. The pointer must be moved out before its slot is
  // erased, or the erase would delete this object.
  std::unique_ptr<GameObject> self;
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = scene_->releaseRoot(*this);
  }
  parent_ = newParent;
  if (newParent != nullptr) {
    Scene::assignScene(*this, newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else {
    Scene* scene = scene_ != nullptr ? scene_ : &world_->activeScene();
    scene->adoptRoot(std::move(self));
  }
  if (keepWorldPose) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
  }
  const bool after = activeInHierarchy();
  if (!before && after) {
    world_->activateTree(*this);
  } else if (before && !after) {
    world_->deactivateTree(*this);
  }
}

void GameObject::forEachActiveNode(const std::function<void(GameObject&)>& visit) {
  if (!activeSelf_) return;
  visit(*this);
  // Indexing and rereading the size let visit append children, which are then reached too;
  // iterators would be invalidated when the vector grows.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->forEachActiveNode(visit);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  const Component& attached = *component;
  // On a reference to a polymorphic object typeid gives the actual derived type, not Component.
  // Owner and type are both set before the World hears of the component.
  component->type_ = world_->registry().find(typeid(attached));
  Component& ref = *component;
  components_.push_back(std::move(component));
  world_->componentAttached(ref);
  return ref;
}

}  // namespace platform
