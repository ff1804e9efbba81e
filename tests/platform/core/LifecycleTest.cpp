// The order of lifecycle callbacks, as the game's scripts rely on it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "support/Recorder.h"

using platform::GameObject;
using platform::World;
using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives small worlds frame by frame and checks which callbacks their components receive, in what
// order and with what time values. The table cases build objects through withRecorder, whose
// Recorder components write "name.callback" entries into a shared journal, and the whole journal
// is then compared with the expected list. Some cases push a "--" marker of their own, which shows
// whether a callback ran inside a call or in a later frame. The remaining tests cover fixed steps,
// time scale, frame caps, tags and script errors.
constexpr double kFrame = 1.0 / 60.0;

// One row of the table. The world given to act is newly built, so act creates the objects it
// needs.
struct Case {
  const char* name;
  std::function<void(World&)> act;  // what the test does to a world holding object "A"
  Journal expected;                 // what the journal holds after act
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LifecycleOrder : public ::testing::TestWithParam<Case> {};

TEST_P(LifecycleOrder, CallsArriveInOrder) {
  // Opened before the world and so closed after it: the journal is there for as long as a Recorder
  // can write to it.
  test::JournalScope journal;
  World world;
  GetParam().act(world);
  // The whole sequence must match, so an extra callback fails too. The world is still alive here,
  // so its own teardown is not part of the list.
  EXPECT_EQ(*journal, GetParam().expected) << GetParam().name;
}

// Switches the object off before adding the Recorder, because a component added to an active
// object wakes at once, before setEnabled could take effect. The last setActive then fires the
// callbacks in one go, or none if the object or a parent stays off.
GameObject& withRecorder(World& w, const std::string& name, bool active = true, bool enabled = true,
                         GameObject* parent = nullptr) {
  GameObject& o = w.createObject(name, parent);
  o.setActive(false);
  auto& r = o.addComponent<Recorder>();
  r.setEnabled(enabled);
  o.setActive(active);
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleOrder,
    ::testing::Values(
        Case{"created active: awake and onEnable at once, start before the first frame",
             [](World& w) {
               withRecorder(w, "A");
               w.runFrame(kFrame);
             },
             {"A.awake", "A.onEnable", "A.start"}},
        Case{"created inactive: nothing until switched on",
             [](World& w) {
               withRecorder(w, "A", false);
               w.runFrame(kFrame);
             },
             {}},
        Case{"switched on: awake and onEnable inside the switching call",
             [](World& w) {
               GameObject& a = withRecorder(w, "A", false);
               w.runFrame(kFrame);
               a.setActive(true);
               // Splits the journal: awake and onEnable must stand before this marker, start after
               // it.
               Recorder::journal->push_back("-- after setActive");
               w.runFrame(kFrame);
             },
             {"A.awake", "A.onEnable", "-- after setActive", "A.start"}},
        Case{"disabled behaviour on an active object: awake only; start when first enabled",
             [](World& w) {
               // Awake depends only on the object being active; onEnable and start wait for the
               // component's own switch.
               GameObject& a = withRecorder(w, "A", true, false);
               w.runFrame(kFrame);
               a.getComponent<Recorder>()->setEnabled(true);
               w.runFrame(kFrame);
             },
             {"A.awake", "A.onEnable", "A.start"}},
        Case{"switched off and on again: awake and start once, enable/disable each time",
             [](World& w) {
               GameObject& a = withRecorder(w, "A");
               w.runFrame(kFrame);
               // Off and on with no frame between still gives a full onDisable and onEnable pair,
               // but no second start.
               a.setActive(false);
               a.setActive(true);
               w.runFrame(kFrame);
             },
             {"A.awake", "A.onEnable", "A.start", "A.onDisable", "A.onEnable"}},
        Case{"disabled before its first frame: no start until enabled again",
             [](World& w) {
               GameObject& a = withRecorder(w, "A");
               // The start still owed is withheld in the next frame and kept until the component
               // is enabled again.
               a.getComponent<Recorder>()->setEnabled(false);
               w.runFrame(kFrame);
               Recorder::journal->push_back("-- frame");
               a.getComponent<Recorder>()->setEnabled(true);
               w.runFrame(kFrame);
             },
             {"A.awake", "A.onEnable", "A.onDisable", "-- frame", "A.onEnable", "A.start"}},
        Case{"parent switched on: children's callbacks inside the call, parent first",
             [](World& w) {
               GameObject& p = withRecorder(w, "P", false);
               // C1 is switched on but silent while P is off. C2 is off by its own switch, so it
               // stays out of the journal even after P is on.
               withRecorder(w, "C1", true, true, &p);
               GameObject& c2 = withRecorder(w, "C2", false, true, &p);
               (void)c2;
               p.setActive(true);
               w.runFrame(kFrame);
             },
             {"P.awake", "P.onEnable", "C1.awake", "C1.onEnable", "P.start", "C1.start"}},
        Case{"destroyed while being created: no enable, no start, onDestroy at the safe point",
             [](World& w) {
               GameObject& a = w.createObject("A");
               a.setActive(false);
               auto& r = a.addComponent<Recorder>();
               // Asks for the destroy from inside awake. The object never became enabled, so no
               // onDisable comes either, only onDestroy during the frame.
               r.onAwake = [](Recorder& self) { self.world().destroy(self.gameObject()); };
               a.setActive(true);
               w.runFrame(kFrame);
             },
             {"A.awake", "A.onDestroy"}},
        Case{"destroyed: onDisable then onDestroy, children too, no more frames",
             [](World& w) {
               GameObject& p = withRecorder(w, "P");
               withRecorder(w, "C", true, true, &p);
               w.runFrame(kFrame);
               // The destroy call itself runs no callbacks; they follow the marker, in the next
               // frame. onDisable goes parent first, onDestroy children first.
               w.destroy(p);
               Recorder::journal->push_back("-- asked");
               w.runFrame(kFrame);
               // A second frame shows that nothing more arrives.
               w.runFrame(kFrame);
             },
             {"P.awake", "P.onEnable", "C.awake", "C.onEnable", "P.start", "C.start", "-- asked", "P.onDisable",
              "C.onDisable", "C.onDestroy", "P.onDestroy"}}),
    [](const ::testing::TestParamInfo<Case>& p) { return "case" + std::to_string(p.index); });

TEST(Lifecycle, FrameOrderIsFixedStepsThenUpdateThenLateUpdate) {
  test::JournalScope journal;
  World world;
  GameObject& a = world.createObject("A");
  a.addComponent<Recorder>().recordFrames = true;
  // Drops the awake and onEnable recorded by addComponent, leaving only the frame's own entries.
  journal->clear();
  world.runFrame(0.04);  // two physics steps of 0.02 s
  EXPECT_THAT(*journal, ElementsAre("A.start", "A.fixedUpdate", "A.fixedUpdate", "A.update", "A.lateUpdate"));
}

TEST(Lifecycle, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
  test::JournalScope journal;
  World world;
  world.createObject("A").addComponent<Recorder>().recordFrames = true;
  // Gets start and the first ordinary frame out of the way before the clear.
  world.runFrame(kFrame);
  journal->clear();
  world.time().timeScale = 0;
  // At time scale 1 these 0.25 s would hold at least twelve steps of 0.02 s.
  world.runFrames(5, 0.05);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "A.fixedUpdate"), 0);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "A.update"), 5);
  EXPECT_EQ(world.time().deltaTime, 0.0f);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.05f);
}

TEST(Lifecycle, PhysicsStepsAreCappedPerFrame) {
  World world;
  int steps = 0;
  struct Counter : platform::Behaviour {
    int* steps = nullptr;
    void fixedUpdate() override { ++*steps; }
  };
  world.createObject("A").addComponent<Counter>().steps = &steps;
  // Lifts the limit on followed time, so the full second counts and only the step cap is left to
  // hold it back.
  world.time().maximumDeltaTime = 10.0f;
  world.time().maxFixedStepsPerFrame = 5;
  world.runFrame(1.0);  // would be 50 steps of 0.02 s
  EXPECT_EQ(steps, 5);
  world.runFrame(0.02);  // the backlog was dropped, not carried
  // Five capped steps plus one for the 0.02 s frame. A carried backlog of 45 would have filled the
  // cap again and given 10.
  EXPECT_EQ(steps, 6);
}

TEST(Lifecycle, InsideAPhysicsStepDeltaTimeIsTheStepLength) {
  World world;
  struct Probe : platform::Behaviour {
    float seen = -1;
    void fixedUpdate() override { seen = time().deltaTime; }
  };
  auto& probe = world.createObject("A").addComponent<Probe>();
  world.runFrame(0.05);
  // The 0.05 s frame holds two whole steps; the value kept is from the last one.
  EXPECT_FLOAT_EQ(probe.seen, 0.02f);
  // After the steps, deltaTime is the frame's length again.
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.05f);
}

TEST(Lifecycle, ObjectSwitchedOnDuringAFrameHasStartedByTheNextFrame) {
  // A routine that switches a level on and waits a moment finds the level's starts done.
  test::JournalScope journal;
  World world;
  GameObject& level = withRecorder(world, "Level", false);
  struct Starter : platform::Behaviour {
    GameObject* level = nullptr;
    platform::Routine run() {
      // Awake and onEnable run inside this call, so they reach the journal before "switched on".
      level->setActive(true);
      Recorder::journal->push_back("switched on");
      // Shorter than a frame, so it ends on the next one, where Level's start must come before
      // this routine resumes.
      co_await platform::waitForSeconds(0.001);
      Recorder::journal->push_back("resumed");
    }
    void start() override { startRoutine(run()); }
  };
  // The pointer is set in time because start waits for the first frame instead of running inside
  // addComponent.
  world.createObject("Manager").addComponent<Starter>().level = &level;
  world.runFrames(3, kFrame);
  EXPECT_THAT(*journal, ElementsAre("Level.awake", "Level.onEnable", "switched on", "Level.start", "resumed"));
}

TEST(Lifecycle, FindWithTagFindsOnlyActiveObjectsAndComparesExactly) {
  World world;
  GameObject& off = world.createObject("Off");
  off.setTag("Player");
  off.setActive(false);
  GameObject& lower = world.createObject("Lower");
  // Differs from "Player" only in case, so it must not match.
  lower.setTag("player");
  EXPECT_EQ(world.findWithTag("Player"), nullptr);
  GameObject& on = world.createObject("On", &lower);
  on.setTag("Player");
  EXPECT_EQ(world.findWithTag("Player"), &on);
  // On keeps its own switch and tag; its parent going off is enough to hide it.
  lower.setActive(false);
  EXPECT_EQ(world.findWithTag("Player"), nullptr);
}

TEST(Lifecycle, AScriptErrorIsLoggedAndTheFrameGoesOn) {
  World world;
  struct Thrower : platform::Behaviour {
    void update() override { throw std::runtime_error("boom"); }
  };
  struct After : platform::Behaviour {
    int updates = 0;
    void update() override { ++updates; }
  };
  // Created ahead of the counting object, so an error that cut the frame short would keep the
  // count below 2.
  world.createObject("T").addComponent<Thrower>();
  auto& after = world.createObject("U").addComponent<After>();
  world.runFrames(2, kFrame);
  EXPECT_EQ(after.updates, 2);
}

}  // namespace

namespace {

TEST(Lifecycle, ALongFrameIsFollowedOnlyUpToTheCapButReportsItsRealLength) {
  World world;
  world.runFrame(1.5);  // a hitch: the game follows 0.2 s of it
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.5f);
  // Game time is cut to the limit, while the unscaled values keep the whole 1.5 s.
  EXPECT_FLOAT_EQ(world.time().deltaTime, world.time().maximumDeltaTime);
  EXPECT_NEAR(world.time().unscaledTime, 1.5, 1e-9);
}

}  // namespace
