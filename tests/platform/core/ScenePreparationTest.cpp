// Work for a staged scene on the loading thread: the bar moves while it runs, the scene goes
// live only once the result has been handed over to the script thread, a job that throws does
// not hold the load up, and repeatable runs go live on the same frame every time.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/core/ScenePreparation.h"
#include "platform/core/World.h"
#include "support/Probe.h"
#include "support/Recorder.h"
#include "support/RunUntil.h"

using namespace platform;

namespace {

WorldConfig preparationConfig() {
  WorldConfig config;
  config.contentDir = EMBERWING_TEST_FIXTURES "/content";
  return config;
}

// A service with one job per staged scene. Its hand-over is its own small inbox, drained at the
// start of each frame as the engine's queue is (the engine's queue lives above the core).
class Preparing : public Service {
 public:
  std::atomic<bool> gateOpen{true};
  bool throws = false;
  std::thread::id jobThread;
  bool delivered = false;       // the handed-over result, seen on the script thread
  bool deliveredAtLive = false;

 private:
  void beginFrame(World& /*world*/) override {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(inbox_);
    }
    for (auto& work : batch) work();
  }
  void sceneStaged(World& /*world*/, Scene& /*scene*/, ScenePreparation& preparation) override {
    preparation.add([this](std::atomic<float>& progress, std::function<void()> finished) {
      jobThread = std::this_thread::get_id();
      progress = 0.5f;
      while (!gateOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (throws) throw std::runtime_error("no mesh today");
      std::lock_guard lock(mutex_);
      inbox_.push_back([this, finished] {
        delivered = true;
        finished();
      });
    });
  }
  void sceneActivated(World& /*world*/, Scene& /*scene*/) override { deliveredAtLive = delivered; }

  std::mutex mutex_;
  std::vector<std::function<void()>> inbox_;
};

struct Prepared : ::testing::Test {
  test::JournalScope journal;
  World world{preparationConfig()};
  Preparing& service = world.addService<Preparing>();
  void SetUp() override {
    test::Probe::Register(world.registry());
    test::Recorder::Register(world.registry());
    ASSERT_TRUE(world.scenes().loadScene(0));
    EXPECT_FALSE(service.delivered) << "a load that runs no frames prepares nothing";
  }
};

TEST_F(Prepared, TheBarMovesWhileTheJobRunsOffTheScriptThreadAndTheSceneWaitsForItsResult) {
  service.gateOpen = false;
  auto load = world.scenes().loadSceneAsync(1);
  ASSERT_TRUE(test::runUntil(world, [&] { return load->progress() > 0.7f; }));
  for (int i = 0; i < 5; ++i) world.runFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(load->progress(), 0.75f) << "built (0.6) and half the job (0.15)";
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(world.activeScene().name(), "first") << "the old scene stays while the job runs";
  EXPECT_NE(service.jobThread, std::this_thread::get_id());

  service.gateOpen = true;
  ASSERT_TRUE(test::runUntil(world, [&] { return load->isDone(); }));
  EXPECT_EQ(world.activeScene().name(), "second");
  EXPECT_TRUE(service.deliveredAtLive) << "the result was handed over before the scene went live";
}

TEST_F(Prepared, AJobThatThrowsDoesNotHoldTheLoadUp) {
  service.throws = true;
  auto load = world.scenes().loadSceneAsync(1);
  ASSERT_TRUE(test::runUntil(world, [&] { return load->isDone(); }));
  EXPECT_EQ(world.activeScene().name(), "second");
  EXPECT_FALSE(service.delivered);
}

TEST(ScenePreparation, RepeatableLoadsGoLiveOnTheSameFrame) {
  std::vector<int> frames;
  for (int run = 0; run < 3; ++run) {
    test::JournalScope journal;
    World world(preparationConfig());
    Preparing& service = world.addService<Preparing>();
    test::Probe::Register(world.registry());
    test::Recorder::Register(world.registry());
    ASSERT_TRUE(world.scenes().loadScene(0));
    world.scenes().setWaitForLoadingThread(true);
    world.scenes().setBuildSteps(400);
    auto load = world.scenes().loadSceneAsync(1);
    int frame = 0;
    while (!load->isDone() && frame < 100) {
      world.runFrame(1.0 / 60);
      ++frame;
    }
    EXPECT_TRUE(service.deliveredAtLive);
    frames.push_back(frame);
  }
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(frames[0], frames[2]);
}

}  // namespace
