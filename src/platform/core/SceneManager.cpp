#include "platform/core/SceneManager.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace platform {

namespace {
// Script-thread time a load may take per frame, so that the loading bar's frame keeps drawing.
constexpr auto kBuildBudgetPerFrame = std::chrono::milliseconds(6);
// When frames are slow anyway (drawing-bound, as on a software renderer), a load may take this
// share of the last frame, up to kLongestBuild: the bar still moves every frame, and the load
// does not stretch over several such frames.
constexpr double kSlowFrameSeconds = 1.0 / 30;
constexpr double kSlowFrameShare = 0.25;
constexpr auto kLongestBuild = std::chrono::milliseconds(25);
constexpr float kParsedProgress = 0.2f;  // reading and checking the file
constexpr float kBuiltProgress = 0.6f;   // the objects built; the services' work follows
constexpr float kReadyProgress = SceneLoad::kReadyProgress;
}  // namespace

SceneManager::SceneManager(World& world)
    : world_(world),
      contentDir_(world.config().contentDir),
      mainPrefabs_(world.config().contentDir),
      buildBudget_(kBuildBudgetPerFrame) {}

SceneManager::~SceneManager() {
  if (parsing_.valid()) parsing_.wait();
  if (preparing_.valid()) preparing_.wait();
}

void SceneManager::readBuildList() {
  if (buildListRead_) return;
  buildListRead_ = true;
  const auto file = contentDir_ / "scenes" / "build.json";
  try {
    const Json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
      throw SceneError(file.string() + ": needs a list of \"scenes\"");
    }
    for (const Json& name : j["scenes"]) {
      if (!name.is_string()) throw SceneError(file.string() + ": each scene is a name");
      buildList_.push_back(name.get<std::string>());
    }
  } catch (const SceneError& e) {
    world_.reportContentError(e.what());
  }
}

int SceneManager::sceneCount() {
  readBuildList();
  return static_cast<int>(buildList_.size());
}

std::filesystem::path SceneManager::scenePath(int buildIndex) {
  readBuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return {};
  return contentDir_ / "scenes" / (buildList_[static_cast<size_t>(buildIndex)] + ".scene.json");
}

std::shared_ptr<SceneLoad> SceneManager::begin(int buildIndex, std::filesystem::path file) {
  if (load_ && !load_->done_ && !load_->failed_) {
    log::info("scene load of {} given up for {}", load_->file_.string(), file.string());
    load_->cancelled_ = true;
  }
  if (parsing_.valid()) parsing_.wait();
  parsing_ = {};
  builder_.reset();
  desc_.reset();
  dropPreparation();
  ready_.reset();

  load_ = std::make_shared<SceneLoad>();
  load_->buildIndex_ = buildIndex;
  load_->file_ = file;
  auto load = load_;
  const TypeRegistry* registry = &world_.registry();
  const std::filesystem::path contentDir = contentDir_;
  parsing_ = std::async(std::launch::async, [load, registry, contentDir, file]() -> Parsed {
    Parsed parsed;
    try {
      PrefabSource prefabs(contentDir);  // the loading thread's own: no sharing across threads
      const Json json = readJsonFile(file);
      load->progress_ = kParsedProgress / 2;
      parsed.desc = parseScene(json, file.string(), *registry, prefabs);
      load->progress_ = kParsedProgress;
    } catch (const SceneError& e) {
      parsed.error = e.what();
    } catch (const std::exception& e) {
      parsed.error = SceneError(file.string() + ": " + e.what()).what();
    }
    return parsed;
  });
  return load_;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
  const auto file = scenePath(buildIndex);
  if (file.empty()) {
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex_ = buildIndex;
    load->failed_ = true;
    load->error_ = "there is no scene number " + std::to_string(buildIndex) + " in the build";
    world_.reportContentError(load->error_);
    return load;
  }
  return begin(buildIndex, file);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneFileAsync(const std::filesystem::path& file) {
  return begin(-1, file);
}

bool SceneManager::loadScene(int buildIndex) {
  if (world_.inFrame()) {
    // Tearing the scene down under a running script would pull the floor from under it.
    log::error("scene {} was loaded from inside a frame; it switches at the end of the frame instead", buildIndex);
    return !loadSceneAsync(buildIndex)->failed();
  }
  auto load = loadSceneAsync(buildIndex);
  if (load->failed()) return false;
  while (!load->isDone() && !load->failed()) {
    update(true);
    activateIfReady();
  }
  return !load->failed();
}

bool SceneManager::loadSceneFile(const std::filesystem::path& file) {
  if (world_.inFrame()) {
    log::error("{} was loaded from inside a frame; it switches at the end of the frame instead", file.string());
    return !loadSceneFileAsync(file)->failed();
  }
  auto load = loadSceneFileAsync(file);
  while (!load->isDone() && !load->failed()) {
    update(true);
    activateIfReady();
  }
  return !load->failed();
}

void SceneManager::fail(const std::string& message) {
  load_->failed_ = true;
  load_->error_ = message;
  builder_.reset();
  desc_.reset();
  dropPreparation();
  ready_.reset();
  world_.reportContentError(message);
}

void SceneManager::update(bool wait) {
  if (!load_ || load_->done_ || load_->failed_ || ready_) return;
  if (staged_) {
    followPreparation(waitForLoadingThread_);
    return;
  }
  if (parsing_.valid()) {
    // Synchronous loads wait here; background loads look and come back next frame.
    if (wait || waitForLoadingThread_) parsing_.wait();
    if (parsing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Parsed parsed = parsing_.get();
    if (!parsed.error.empty()) {
      fail(parsed.error);
      return;
    }
    desc_ = std::move(parsed.desc);
    std::string name = desc_->name.empty() ? load_->file_.stem().stem().string() : desc_->name;
    builder_ = std::make_unique<SceneBuilder>(world_, *desc_, mainPrefabs_,
                                              std::make_unique<Scene>(std::move(name), load_->buildIndex_));
  }
  if (!builder_) return;
  try {
    const bool complete = buildSteps_ ? builder_->buildSteps(*buildSteps_) : builder_->build(frameBudget());
    load_->progress_ = kParsedProgress + (kBuiltProgress - kParsedProgress) * builder_->fraction();
    if (complete) {
      std::unique_ptr<Scene> built = builder_->take();
      builder_.reset();
      desc_.reset();
      stage(std::move(built), wait);
    }
  } catch (const SceneError& e) {
    fail(e.what());
  } catch (const std::exception& e) {
    fail(SceneError(load_->file_.string() + ": " + e.what()).what());
  }
}

void SceneManager::stage(std::unique_ptr<Scene> scene, bool synchronous) {
  load_->progress_ = kBuiltProgress;
  // A load that runs no frames until it is done (start-up, tests) has no hand-over between
  // them: its services do their work when the scene goes live, as before.
  auto preparation = std::make_unique<ScenePreparation>();
  if (!synchronous) world_.stageScene(*scene, *preparation);
  if (preparation->tasks_.empty()) {
    ready_ = std::move(scene);
    load_->progress_ = kReadyProgress;
    return;
  }
  staged_ = std::move(scene);
  preparation_ = std::move(preparation);
  std::vector<std::shared_ptr<ScenePreparation::Task>> tasks = preparation_->tasks_;
  preparing_ = std::async(std::launch::async, [tasks]() {
    for (const auto& task : tasks) {
      std::weak_ptr<ScenePreparation::Task> handle = task;
      try {
        task->job(task->progress, [handle] {
          if (auto t = handle.lock()) t->finished = true;
        });
      } catch (const std::exception& e) {
        log::warn("work for a scene being loaded failed: {}", e.what());
        task->failed = true;
      }
      task->progress = 1.0f;
    }
  });
  // Repeatable runs: the jobs end in this frame, so their results arrive at the next one.
  followPreparation(waitForLoadingThread_);
}

void SceneManager::followPreparation(bool wait) {
  if (wait && preparing_.valid()) preparing_.wait();
  const auto& tasks = preparation_->tasks_;
  float progress = 0;
  bool allDone = true;
  for (const auto& task : tasks) {
    progress += task->progress.load();
    allDone = allDone && (task->finished || task->failed);
  }
  load_->progress_ = kBuiltProgress + (kReadyProgress - kBuiltProgress) * progress / static_cast<float>(tasks.size());
  // `finished` is set by work handed over to this thread, so it is never ahead of the results.
  if (!allDone) return;
  if (preparing_.valid()) preparing_.wait();
  preparing_ = {};
  preparation_.reset();
  ready_ = std::move(staged_);
  load_->progress_ = kReadyProgress;
}

void SceneManager::dropPreparation() {
  if (preparing_.valid()) preparing_.wait();
  preparing_ = {};
  preparation_.reset();
  staged_.reset();
}

std::chrono::steady_clock::duration SceneManager::frameBudget() const {
  const double last = world_.time().unscaledDeltaTime;
  if (last <= kSlowFrameSeconds) return buildBudget_;
  const auto share = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(last * kSlowFrameShare));
  return std::max(buildBudget_, std::min<std::chrono::steady_clock::duration>(share, kLongestBuild));
}

void SceneManager::activateIfReady() {
  if (!ready_ || !load_ || !load_->allowSceneActivation) return;
  const std::string name = ready_->name();
  // Done before the scene wakes: a script of the new scene may start the next load while
  // waking, which then becomes the current one and must not be taken for this one.
  load_->progress_ = 1.0f;
  load_->done_ = true;
  world_.activateScene(std::move(ready_));
  log::info("scene \"{}\" is live", name);
}

std::shared_ptr<const Prefab> SceneManager::prefab(const std::string& name) { return mainPrefabs_.get(name); }

std::unique_ptr<Scene> SceneManager::buildPrefab(const Prefab& prefab) {
  auto desc = parsePrefabInstance(prefab, world_.registry(), mainPrefabs_);
  SceneBuilder builder(world_, *desc, mainPrefabs_, std::make_unique<Scene>(prefab.name, -1), /*lookInWorld=*/true);
  builder.build(std::chrono::steady_clock::duration::zero());
  return builder.take();
}

}  // namespace platform
