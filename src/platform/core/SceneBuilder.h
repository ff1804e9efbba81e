#pragma once
// Builds the objects a SceneDesc describes into a staged Scene, a slice at a time: objects
// first, then their field values, then the references between them. Nothing goes live here,
// so a file that turns out bad halfway is dropped whole with no callback having run.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneDesc.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Scene;
class World;

class SceneBuilder final : public LoadContext {
 public:
  // lookInWorld: references that the content does not resolve are looked for among the live
  // objects (a prefab instantiated at run time may name objects of the scene it joins).
  SceneBuilder(World& world, const SceneDesc& desc, PrefabSource& prefabs, std::unique_ptr<Scene> into,
               bool lookInWorld = false);
  ~SceneBuilder() override;
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  // Builds for about `budget` of wall time (zero: everything). True when all is built.
  // Throws SceneError for a bad value or a reference that finds nothing.
  bool build(std::chrono::steady_clock::duration budget);
  // The same with a budget of steps (one object made, or one object's fields set), so the
  // frames a load takes do not hang on the machine's speed (repeatable runs).
  bool buildSteps(std::size_t steps);
  [[nodiscard]] float fraction() const;
  std::unique_ptr<Scene> take();

  void resolveObject(const std::string& reference, std::function<void(GameObject&)> assign) override;
  std::shared_ptr<const Prefab> prefab(const std::string& name) override;
  [[nodiscard]] const TypeRegistry& registry() const override;
  [[nodiscard]] World& world() const override { return world_; }
  [[nodiscard]] std::filesystem::path contentPath(const std::string& relative) const override;

 private:
  struct Node {
    const ObjectDesc* desc;
    size_t parent;  // index into nodes_, or npos for a root
    GameObject* made = nullptr;
  };
  struct Pending {
    std::string reference;
    const Scope* scope;
    std::string where;
    std::function<void(GameObject&)> assign;
  };

  void flatten(const ObjectDesc& desc, size_t parent);
  void create(Node& node);
  void applyFields(Node& node);
  void resolveAll();

  World& world_;
  PrefabSource& prefabs_;
  std::unique_ptr<Scene> scene_;
  bool lookInWorld_;
  std::vector<Node> nodes_;
  std::unordered_map<const ObjectDesc*, GameObject*> made_;
  // Builds until done or until `over` says the budget is spent (asked after each step).
  bool buildUntil(const std::function<bool()>& over);
  size_t created_ = 0;
  size_t applied_ = 0;
  bool resolved_ = false;
  std::vector<Pending> pending_;
  // Context of the field being read, for references it defers and for messages.
  const Scope* currentScope_ = nullptr;
  std::string currentWhere_;
};

}  // namespace platform
