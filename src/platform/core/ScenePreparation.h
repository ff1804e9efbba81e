#pragma once
// Work services do for a scene that is built but not yet live (Service::sceneStaged): long
// jobs (baking the scene's navigation mesh) run on the loading thread while the loading bar
// moves, instead of stalling the script thread when the scene goes live.
//
// A job runs on the loading thread with its own progress value (0..1, shown on the bar) and a
// `finished` call. It hands its result to the script thread through the hand-over queue and
// calls `finished` there, from the handed-over work; the scene goes live only once every job has
// finished so (or failed by throwing). A job must copy what it needs from the staged scene
// before it is added: the loading thread never touches objects.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ScenePreparation {
 public:
  using Job = std::function<void(std::atomic<float>& progress, std::function<void()> finished)>;

  void add(Job job) { tasks_.push_back(std::make_shared<Task>(std::move(job))); }

 private:
  friend class SceneManager;
  struct Task {
    explicit Task(Job j) : job(std::move(j)) {}
    Job job;
    std::atomic<float> progress{0.0f};
    std::atomic<bool> finished{false};  // set on the script thread, by the handed-over work
    std::atomic<bool> failed{false};    // the job threw on the loading thread
  };
  std::vector<std::shared_ptr<Task>> tasks_;
};

}  // namespace platform
