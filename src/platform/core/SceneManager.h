#pragma once
// Scenes by build number, loaded in the background with a progress value.
//
// The build's scene list is content/scenes/build.json ({"scenes": ["splash", "menu", "game"]},
// files content/scenes/<name>.scene.json). A load reads and checks the file on a loading thread
// (progress 0 to 0.2), then builds the objects on the script thread a few milliseconds per frame
// (0.2 to 0.6), staged: nothing runs yet. Then the services' work for the staged scene runs on
// the loading thread (0.6 to 0.9; the navigation mesh), handing its results over through the
// hand-over queue. At 0.9 the scene is ready; at the end of that frame
// (if activation is allowed) the load reports done with progress 1, the current scene is torn
// down and the new one goes live. Objects kept across loads and class-wide fields are untouched.
// A bad file is refused whole: the load fails with one message and the current scene stays.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SceneDesc.h"
#include "platform/core/ScenePreparation.h"

namespace platform {

class World;
class Scene;
class SceneBuilder;

class SceneLoad {
 public:
  // The progress of a load once its scene is built and waits to go live; loading bars show
  // progress / kReadyProgress as their full length.
  static constexpr float kReadyProgress = 0.9f;

  // 0 to 0.9 while loading and building, 1 once the scene is live.
  [[nodiscard]] float progress() const { return progress_.load(); }
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] int buildIndex() const { return buildIndex_; }
  // While false the load stops at 0.9 and the scene does not replace the current one.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int buildIndex_ = -1;
  std::filesystem::path file_;
  std::atomic<float> progress_{0.0f};
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
  std::string error_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Starts a background load; a load already under way is given up for this one.
  std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  std::shared_ptr<SceneLoad> loadSceneFileAsync(const std::filesystem::path& file);
  // Loads and switches now, before returning; for start-up and tests, never from inside a frame
  // (scripts use loadSceneAsync). False when the file is bad (reported).
  bool loadScene(int buildIndex);
  bool loadSceneFile(const std::filesystem::path& file);

  [[nodiscard]] int sceneCount();
  [[nodiscard]] std::filesystem::path scenePath(int buildIndex);
  [[nodiscard]] std::shared_ptr<SceneLoad> currentLoad() const { return load_; }
  // Script-thread time a background load may spend building per frame; after a slow frame
  // (longer than 1/30 s) a quarter of that frame, up to 25 ms, if that is more.
  void setBuildBudget(std::chrono::steady_clock::duration budget) { buildBudget_ = budget; }
  // Frames wait for the loading thread instead of looking and moving on: a run that is not
  // in real time (--fast, tests) then loads in the same number of frames every time (the
  // staged scene's work is waited for in the frame it starts, so its results are handed over
  // at the next frame's start).
  void setWaitForLoadingThread(bool wait) { waitForLoadingThread_ = wait; }
  // A background load builds this many steps a frame instead of for a time budget, so it
  // finishes in the same frame on any machine (repeatable runs); nullopt: the time budget.
  void setBuildSteps(std::optional<std::size_t> steps) { buildSteps_ = steps; }

  std::shared_ptr<const Prefab> prefab(const std::string& name);

 private:
  friend class World;

  // Called by World: advance the load (start of frame), switch scenes (end of frame), build an
  // instance of a prefab now (World::instantiate).
  void update(bool wait = false);
  void activateIfReady();
  [[nodiscard]] std::chrono::steady_clock::duration frameBudget() const;  // this frame's build time
  std::unique_ptr<Scene> buildPrefab(const Prefab& prefab);

  struct Parsed {
    std::unique_ptr<SceneDesc> desc;
    std::string error;
  };

  std::shared_ptr<SceneLoad> begin(int buildIndex, std::filesystem::path file);
  void fail(const std::string& message);
  // The build is complete: starts the services' work for the staged scene, or makes it ready.
  void stage(std::unique_ptr<Scene> scene, bool synchronous);
  // Follows the staged scene's work; ready once every job has handed its result over.
  void followPreparation(bool wait);
  void dropPreparation();
  void readBuildList();

  World& world_;
  std::filesystem::path contentDir_;
  std::vector<std::string> buildList_;
  bool buildListRead_ = false;
  PrefabSource mainPrefabs_;  // used on the script thread only

  std::shared_ptr<SceneLoad> load_;
  std::future<Parsed> parsing_;
  std::unique_ptr<SceneDesc> desc_;
  std::unique_ptr<SceneBuilder> builder_;
  std::unique_ptr<Scene> staged_;    // built, its services' work under way
  std::unique_ptr<ScenePreparation> preparation_;
  std::future<void> preparing_;      // the loading thread running the preparation's jobs
  std::unique_ptr<Scene> ready_;
  std::chrono::steady_clock::duration buildBudget_;
  bool waitForLoadingThread_ = false;
  std::optional<std::size_t> buildSteps_;
};

}  // namespace platform
