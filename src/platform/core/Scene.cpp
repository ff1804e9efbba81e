/*
 * Keeps the scene's root objects, finds objects by path from them, and moves ownership of whole
 * object trees in and out while adoptRoot keeps scene pointers in step.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {

Scene::~Scene() = default;

GameObject* Scene::find(std::string_view path) const {
  const size_t slash = path.find('/');
  // "House/Lamp/Bulb" splits into "House" and "Lamp/Bulb". If several roots share the name, the
  // next is tried when one lacks the rest.
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != first || root->isDestroying()) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* o = root->findChild(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) {
  assignScene(*object, this);
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

void Scene::assignScene(GameObject& object, Scene* scene) {
  object.scene_ = scene;
  for (auto& child : object.children_) assignScene(*child, scene);
}

// Returns null if the object is no root here. The released tree keeps its old scene pointers until
// it is adopted again.
std::unique_ptr<GameObject> Scene::releaseRoot(GameObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

}  // namespace platform
