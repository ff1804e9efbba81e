#pragma once
// The navigation service: owns the scene's navigation mesh and the crowd of agents on it.
//
// When a scene goes live the mesh is baked from the terrain, the static colliders marked as
// obstacles and the active NavMeshObstacles (NavMeshInput::fromWorld) with the "navigation"
// settings; only for a scene that holds a NavMeshAgent that walks (not `followsObject`; on any
// object, switched on or not, or on an object kept across loads): a scene where nothing walks
// (the menu, its creatures on show) has no mesh, and a walker made there later brings its bake
// at the next physics step. Scenes switch parts of themselves
// on after they go live (a level's content), so at the first physics step, and whenever a
// NavMeshObstacle is switched on or off, the inputs are hashed again and the mesh re-baked if
// they changed. A baked mesh is cached in the data folder (navcache/<scene>-<key>.navmesh)
// under a hash of its inputs and settings, so loading an unchanged scene again reads the mesh
// instead of building it; the most recent few files are kept. A scene loaded in the background
// has its mesh made while it loads: the input is read from the staged scene, the mesh read or
// built on the loading thread and handed over through the hand-over queue, and the bake when
// the scene goes live installs it when its inputs are the same (else it bakes as above). Every
// physics step, after the behaviours' fixedUpdate, the crowd moves and each agent's object
// follows.
//
// Add it before the physics service: the kinematic bodies it moves in a physics step must be
// moved before that step is simulated (physics applies movePosition in its own fixedStep).
//
// Scripts use NavMeshAgent; this class's public part (queries and the last bake's report) is
// for the program, tools and tests. Baking, like the frame's hooks, happens only at the
// frame's own points (tests of the engine bake through TestAccess).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Service.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSettings.h"

namespace platform {

class NavMeshAgent;

class NavigationService : public Service {
 public:
  // Build settings are read from the world's settings at each bake...
  NavigationService();
  // ...or fixed here (tools and tests).
  explicit NavigationService(NavMeshSettings settings);
  ~NavigationService() override;

  [[nodiscard]] bool hasMesh() const;
  // How the last bake went.
  struct BakeReport {
    bool fromCache = false;      // read from the cache instead of built
    bool whileLoading = false;   // made on the loading thread before the scene went live
    double milliseconds = 0;     // wall time of the bake, reading or building
    std::uint64_t key = 0;       // hash of inputs and settings
    std::uint64_t meshHash = 0;  // hash of the mesh itself (NavMeshData::hash)
    int tiles = 0;
    int polygons = 0;
  };
  [[nodiscard]] const BakeReport& lastBake() const { return report_; }
  // The cache file of a scene's mesh for a key; empty when the world has no data folder.
  [[nodiscard]] static std::filesystem::path cacheFile(const World& world, const std::string& sceneName,
                                                       std::uint64_t key);
  // The mesh point nearest to position within searchHalfExtents (metres), if any.
  [[nodiscard]] std::optional<glm::vec3> nearestPoint(const glm::vec3& position,
                                                      const glm::vec3& searchHalfExtents = {2, 4, 2}) const;
  // A path's corner points from start to (the nearest reachable point to) end; empty when
  // either end is off the mesh.
  [[nodiscard]] std::vector<glm::vec3> findPath(const glm::vec3& start, const glm::vec3& end) const;

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  friend struct TestAccess;
  struct Impl;

  // ---- Service: called by the World's frame only ----
  void sceneUnloading(World& world, Scene& scene) override;
  void sceneActivated(World& world, Scene& scene) override;
  void sceneStaged(World& world, Scene& scene, ScenePreparation& preparation) override;
  void fixedStep(World& world, float dt) override;

  // Bakes the mesh of the live scenes now (from the cache when it matches) and puts every
  // enabled agent on it. A world without terrain gets no mesh; its agents stand still.
  void bake(World& world);
  // The scene, or the objects kept across loads, hold a NavMeshAgent that walks (one that does
  // not only follow its object), switched on or not.
  static bool wantsMesh(World& world, const Scene& scene);
  // Drops the mesh and the crowd; agents stay attached and rejoin at the next bake.
  void clear();
  // The scene's obstacles changed (a NavMeshObstacle switched): the inputs are checked again
  // at the next physics step.
  void obstaclesChanged() { recheck_ = true; }

  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  void join(NavMeshAgent& agent);
  // A followsObject agent's crowd slot goes where its object is (or out, while it flies).
  void follow(NavMeshAgent& agent, float dt);
  void leave(NavMeshAgent& agent);
  void pushParams(NavMeshAgent& agent);
  bool requestMove(NavMeshAgent& agent);
  void hold(NavMeshAgent& agent);
  [[nodiscard]] glm::vec3 velocityOf(const NavMeshAgent& agent) const;
  [[nodiscard]] float remainingOf(const NavMeshAgent& agent) const;
  [[nodiscard]] bool pendingOf(const NavMeshAgent& agent) const;
  bool resolve(const glm::vec3& point, glm::vec3& onMesh) const;
  bool install(const NavMeshData& data);
  void place(NavMeshAgent& agent, const glm::vec3& position, float dt);

  // The mesh made while the last scene loaded, for the inputs of `key`; taken by the next bake.
  struct Prepared {
    std::uint64_t key = 0;
    NavMeshData data;
    bool fromCache = false;
    double milliseconds = 0;
  };
  std::optional<Prepared> prepared_;

  std::optional<NavMeshSettings> fixedSettings_;
  NavMeshSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;  // attached (enabled) agents, in or out of the crowd
  BakeReport report_;
  bool recheck_ = false;  // hash the inputs again at the next physics step
  bool needed_ = true;    // the live scenes want a mesh (false after one where nothing walks went live)
};

}  // namespace platform
