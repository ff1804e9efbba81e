#pragma once
// A scene: the root objects loaded from one scene file (or made at run time), live or staged.
// A staged scene is being built by a load: its objects exist but are not active in the
// hierarchy, so none of their callbacks run until the scene goes live.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace platform {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  [[nodiscard]] const std::string& name() const { return name_; }
  // Position in the build's scene list; -1 for scenes not in it (tests, the kept objects).
  [[nodiscard]] int buildIndex() const { return buildIndex_; }
  [[nodiscard]] bool live() const { return live_; }
  [[nodiscard]] size_t rootCount() const { return roots_.size(); }
  [[nodiscard]] GameObject* root(size_t index) const { return roots_.at(index).get(); }
  // A root by name, or an object by a '/'-separated path of names from a root; inactive too.
  [[nodiscard]] GameObject* find(std::string_view path) const;

 private:
  friend class World;
  friend class GameObject;
  friend class SceneBuilder;

  void adoptRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> releaseRoot(GameObject& object);
  static void assignScene(GameObject& object, Scene* scene);

  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace platform
