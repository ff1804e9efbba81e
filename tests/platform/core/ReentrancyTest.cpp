// Scripts that reshape the world from inside its own callbacks (moving objects while they are
// being switched on or off, adding components while being destroyed, loading the next scene
// while waking), and waits and delayed destroys that must end on an exact frame.

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/Recorder.h"
#include "support/RunUntil.h"
#include "support/TempContent.h"

using namespace platform;
using test::Recorder;
using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

constexpr double kReentrantFrame = 1.0 / 60.0;

// A parent switched off with children A and B under it.
struct Family {
  GameObject& parent;
  GameObject& a;
  GameObject& b;
};

Family makeFamily(World& world) {
  GameObject& p = world.createObject("P");
  p.setActive(false);
  GameObject& a = world.createObject("A", &p);
  GameObject& b = world.createObject("B", &p);
  a.addComponent<Recorder>();
  b.addComponent<Recorder>();
  return {p, a, b};
}

TEST(Reentrancy, AChildThatLeavesItsParentWhileWakingDoesNotHideItsSibling) {
  test::JournalScope journal;
  World world;
  Family f = makeFamily(world);
  Recorder* first = f.a.getComponent<Recorder>();
  ASSERT_NE(first, nullptr);
  first->onAwake = [](Recorder& r) { r.gameObject().setParent(nullptr); };
  f.parent.setActive(true);
  EXPECT_THAT(*journal, IsSupersetOf({"A.awake", "A.onEnable", "B.awake", "B.onEnable"}));
  EXPECT_EQ(f.a.parent(), nullptr);
}

// Moves its own object to the scene root when it stops being enabled.
struct LeaveOnDisable : Behaviour {
  void onDisable() override { gameObject().setParent(nullptr); }
};

TEST(Reentrancy, AChildThatLeavesItsParentWhileBeingSwitchedOffDoesNotKeepItsSiblingRunning) {
  test::JournalScope journal;
  World world;
  Family f = makeFamily(world);
  f.a.addComponent<LeaveOnDisable>();
  auto* b = f.b.getComponent<Recorder>();
  b->recordFrames = true;
  f.parent.setActive(true);
  world.runFrame(kReentrantFrame);
  f.parent.setActive(false);
  EXPECT_THAT(*journal, Contains("B.onDisable"));
  journal->clear();
  world.runFrame(kReentrantFrame);
  EXPECT_THAT(*journal, Not(Contains("B.update"))) << "B's object is off in the hierarchy";
  EXPECT_FALSE(b->isActiveAndEnabled());
}

// Adds a component to its own object from the teardown callbacks.
struct GrowOnTeardown : Component {
  void onDisable() override { gameObject().addComponent<Component>(); }
  void onDestroy() override { gameObject().addComponent<Component>(); }
};

TEST(Reentrancy, AComponentAddedWhileItsObjectIsTornDownGoesWithIt) {
  test::JournalScope journal;
  World world;
  GameObject& o = world.createObject("O");
  for (int i = 0; i < 4; ++i) o.addComponent<GrowOnTeardown>();
  o.addComponent<Recorder>();
  Ref<GameObject> handle(o);
  world.runFrame(kReentrantFrame);
  world.destroy(o);
  world.runFrame(kReentrantFrame);
  EXPECT_FALSE(handle);
  EXPECT_THAT(*journal, IsSupersetOf({"O.onDisable", "O.onDestroy"}));
}

// Frame lengths whose float value is a little short of the real one: their sum must still
// reach a wait on the frame that completes it, not one frame later.
struct ExactCase {
  double frame;
  double wait;
  int frames;  // the frame on which the wait ends
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.wait << " s in frames of " << c.frame << " s"; }

class ExactFrame : public ::testing::TestWithParam<ExactCase> {};

struct Waiter : Behaviour {
  bool done = false;
  Routine wait(double seconds) {
    co_await waitForSeconds(seconds);
    done = true;
  }
};

TEST_P(ExactFrame, AGameTimeWaitEndsOnTheFrameThatReachesIt) {
  const ExactCase c = GetParam();
  World world;
  auto& w = world.createObject("W").addComponent<Waiter>();
  w.startRoutine(w.wait(c.wait));
  world.runFrames(c.frames - 1, c.frame);
  EXPECT_FALSE(w.done);
  world.runFrame(c.frame);
  EXPECT_TRUE(w.done);
}

TEST_P(ExactFrame, ADelayedDestroyTakesEffectOnTheFrameThatReachesIt) {
  const ExactCase c = GetParam();
  World world;
  GameObject& o = world.createObject("O");
  Ref<GameObject> handle(o);
  world.destroy(o, static_cast<float>(c.wait));
  world.runFrames(c.frames - 1, c.frame);
  EXPECT_TRUE(handle);
  world.runFrame(c.frame);
  EXPECT_FALSE(handle);
}

INSTANTIATE_TEST_SUITE_P(Table, ExactFrame,
                         ::testing::Values(ExactCase{0.02, 1.0, 50}, ExactCase{0.03, 0.9, 30},
                                           ExactCase{0.02, 4.0, 200}, ExactCase{1.0 / 60, 2.0, 120}));

// Starts a background load of scene `next` when it wakes (a splash screen moving on).
struct ChainLoader : Behaviour {
  int next = -1;
  static inline std::shared_ptr<SceneLoad> started;
  void awake() override {
    if (next >= 0) started = world().scenes().loadSceneAsync(next);
  }
};

TEST(Reentrancy, ALoadStartedByAWakingSceneRunsToTheEnd) {
  test::TempContent content;
  content.write("scenes/build.json", R"({"scenes":["first","second"]})");
  content.write("scenes/first.scene.json",
                R"({"name":"first","objects":[{"name":"L","components":[{"type":"ChainLoader","next":1}]}]})");
  content.write("scenes/second.scene.json", R"({"name":"second","objects":[{"name":"S"}]})");
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  world.registry().add<ChainLoader>("ChainLoader").field("next", &ChainLoader::next);
  ChainLoader::started.reset();

  auto first = world.scenes().loadSceneAsync(0);
  ASSERT_TRUE(test::runUntil(world, [&] { return first->isDone(); }));
  EXPECT_FLOAT_EQ(first->progress(), 1.0f);
  ASSERT_NE(ChainLoader::started, nullptr);
  auto second = ChainLoader::started;
  EXPECT_FALSE(second->isDone()) << "the new load has only begun";
  ASSERT_TRUE(test::runUntil(world, [&] { return second->isDone(); }));
  EXPECT_EQ(world.activeScene().name(), "second");
  ChainLoader::started.reset();
}

}  // namespace

namespace {

// Counts the frames its routine sees, into a counter that outlives it.
struct Ticker : Behaviour {
  int* ticks = nullptr;
  Routine tick() {
    for (;;) {
      co_await nextFrame();
      ++*ticks;
    }
  }
};

struct DestroyCase {
  const char* name;
  bool wholeObject;  // destroy the object, or only the ticking behaviour
};

void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class DestroyedOwner : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyedOwner, ARoutineDoesNotResumeOnceItsOwnerIsDestroyed) {
  World world;
  int ticks = 0;
  GameObject& target = world.createObject("T");
  auto& ticker = target.addComponent<Ticker>();
  ticker.ticks = &ticks;
  ticker.startRoutine(ticker.tick());
  world.runFrame(kReentrantFrame);
  ASSERT_EQ(ticks, 1);
  auto& killer = world.createObject("K").addComponent<Recorder>();
  bool done = false;
  killer.onUpdate = [&](Recorder&) {
    if (done) return;
    done = true;
    if (GetParam().wholeObject) {
      world.destroy(target);
    } else {
      world.destroy(ticker);
    }
  };
  world.runFrame(kReentrantFrame);  // K destroys in update, before the routines' turn in this frame
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(world.routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, DestroyedOwner,
                         ::testing::Values(DestroyCase{"object", true}, DestroyCase{"behaviour", false}));

}  // namespace

namespace {

// A script that runs a frame of its own from its update.
struct FrameRunner : Behaviour {
  int updates = 0;
  void update() override {
    ++updates;
    world().runFrame(kReentrantFrame);
  }
};

}  // namespace

TEST(Reentrancy, AFrameRunFromInsideAFrameIsRefused) {
  World world;
  auto& runner = world.createObject("Runner").addComponent<FrameRunner>();
  log::ScopedCapture captured;
  world.runFrame(kReentrantFrame);
  EXPECT_EQ(runner.updates, 1);
  EXPECT_EQ(world.time().frameCount, 1);
  EXPECT_THAT(captured->lines(), Contains("a frame was run from inside a frame; ignored"));
}
