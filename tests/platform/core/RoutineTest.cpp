// Timed routines: first step inline, game-time waits, pause, ownership.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Starts coroutines on components, advances the world by whole frames and checks from a log or
// counter where each routine has got to. startRoutine runs the body up to its first wait inside
// the call; after that, only the world's frames carry it on. Waits count game time, real time,
// frames or physics steps, and a routine also ends with its owner's object or on request. Most
// tests share the routines in Steps and tell how far they got from the number of log entries.
constexpr double kLongFrame = 0.1;  // long frames keep the arithmetic readable

struct Steps : Behaviour {
  std::vector<std::string> log;

  // Logs on both sides of the wait, so one entry means waiting and two mean finished.
  // std::to_string writes six decimals: 0.3 gives "after 0.300000".
  Routine timed(double seconds) {
    log.push_back("begin");
    co_await waitForSeconds(seconds);
    log.push_back("after " + std::to_string(seconds));
  }
  Routine realtime(double seconds) {
    co_await waitForSecondsRealtime(seconds);
    log.push_back("real");
  }
  // Logs before each wait, so the first entry carries the number of the frame already run when the
  // routine starts.
  Routine frames() {
    for (int i = 0; i < 3; ++i) {
      log.push_back("frame " + std::to_string(time().frameCount));
      co_await nextFrame();
    }
  }
  // Adds the current deltaTime before waiting, so time counts from the starting call on. With a
  // zero deltaTime it keeps looping without moving. The pointer must stay valid until the routine
  // ends.
  Routine sweep(float duration, float* fill) {
    float t = 0;
    *fill = 0;
    while (t < duration) {
      t += time().deltaTime;
      *fill = t / duration;
      co_await endOfFrame();
    }
    log.push_back("swept");
  }
  // Has no end of its own: it stops with its owner or the world, and the counter must live that
  // long.
  Routine physics(int* count) {
    for (;;) {
      co_await nextFixedStep();
      ++*count;
    }
  }
};

TEST(Routine, FirstStepRunsInsideTheStartingCall) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  s.startRoutine(s.timed(1.0));
  EXPECT_THAT(s.log, ElementsAre("begin"));
}

TEST(Routine, GameTimeWaitEndsOnTheFrameItsTimeIsReached) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  s.startRoutine(s.timed(0.5));
  // Four frames make 0.4 s, short of 0.5; the fifth reaches it.
  world.runFrames(4, kLongFrame);
  EXPECT_EQ(s.log.size(), 1u);
  world.runFrame(kLongFrame);
  EXPECT_EQ(s.log.size(), 2u);
}

TEST(Routine, ATinyWaitResumesOnTheNextFrame) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  s.startRoutine(s.timed(0.001));
  EXPECT_EQ(s.log.size(), 1u);
  world.runFrame(kLongFrame);
  EXPECT_EQ(s.log.size(), 2u);
}

TEST(Routine, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeOnes) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  s.startRoutine(s.timed(0.3));
  s.startRoutine(s.realtime(0.3));
  // Set after both routines have started, so it acts on waits already under way.
  world.time().timeScale = 0;
  // One second of real time ends the realtime wait, while the game-time wait gains nothing.
  world.runFrames(10, kLongFrame);
  EXPECT_THAT(s.log, ElementsAre("begin", "real"));
  world.time().timeScale = 1;
  // The whole 0.3 s is still owed, which takes exactly three frames.
  world.runFrames(3, kLongFrame);
  EXPECT_THAT(s.log, ElementsAre("begin", "real", "after 0.300000"));
}

// A suspended world (a full-screen advert over the game) holds game time as a zero time scale
// would, and leaves the time scale as the game set it.
TEST(Routine, ASuspendedWorldHoldsGameTimeAndPhysicsStepsButNotRealTime) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  int steps = 0;
  s.startRoutine(s.timed(0.3));
  s.startRoutine(s.realtime(0.3));
  s.startRoutine(s.physics(&steps));
  world.setSuspended(true);
  world.runFrames(10, kLongFrame);
  EXPECT_THAT(s.log, ElementsAre("begin", "real"));
  EXPECT_EQ(steps, 0);
  // Suspending must not be done through the time scale, which the game may have set itself.
  EXPECT_EQ(world.time().timeScale, 1);
  world.setSuspended(false);
  world.runFrames(3, kLongFrame);
  EXPECT_THAT(s.log, ElementsAre("begin", "real", "after 0.300000"));
  EXPECT_GT(steps, 0);
}

TEST(Routine, NextFrameResumesOncePerFrame) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  world.runFrame(kLongFrame);  // frame 1
  s.startRoutine(s.frames());
  // The third resume only leaves the loop, so it adds no entry.
  world.runFrames(3, kLongFrame);
  EXPECT_THAT(s.log, ElementsAre("frame 1", "frame 2", "frame 3"));
}

TEST(Routine, EndOfFrameLoopAdvancesByEachFramesGameTime) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  float fill = -1;
  // Gives the sweep's first step a deltaTime of 0.1 to count.
  world.runFrame(kLongFrame);
  s.startRoutine(s.sweep(1.0f, &fill));
  EXPECT_FLOAT_EQ(fill, 0.1f);  // the first step already counted the last frame's time
  // 0.1 from the start plus four frames of 0.1 makes 0.5 of the one-second sweep.
  world.runFrames(4, kLongFrame);
  EXPECT_NEAR(fill, 0.5f, 1e-5);
  world.time().timeScale = 0;  // paused: the sweep holds
  world.runFrames(5, kLongFrame);
  EXPECT_NEAR(fill, 0.5f, 1e-5);
  world.time().timeScale = 1;
  // Five frames bring the sum to 1, but the routine then waits once more before testing it, so
  // "swept" comes on the sixth.
  world.runFrames(6, kLongFrame);
  EXPECT_THAT(s.log, ElementsAre("swept"));
}

TEST(Routine, NextFixedStepResumesAfterEachPhysicsStep) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  int count = 0;
  // The routine waits before it counts, so the starting call leaves the count at 0.
  s.startRoutine(s.physics(&count));
  world.runFrame(0.1);  // five steps of 0.02 s
  EXPECT_EQ(count, 5);
}

TEST(Routine, EndsWhenTheObjectIsSwitchedOffButNotWhenTheBehaviourIs) {
  World world;
  GameObject& a = world.createObject("A");
  auto& s = a.addComponent<Steps>();
  s.startRoutine(s.timed(0.25));
  s.setEnabled(false);
  // 0.3 s passes the 0.25 s wait, giving "begin" and "after".
  world.runFrames(3, kLongFrame);
  EXPECT_EQ(s.log.size(), 2u) << "a disabled behaviour's routine runs on";

  s.setEnabled(true);
  s.startRoutine(s.timed(0.25));
  a.setActive(false);
  // Ended inside setActive, with no frame in between.
  EXPECT_EQ(world.routines().countOwnedBy(&s), 0u);
  a.setActive(true);
  world.runFrames(5, kLongFrame);
  // The third entry is the second run's "begin"; switching the object back on does not revive the
  // routine, or there would be a fourth.
  EXPECT_EQ(s.log.size(), 3u) << "the routine ended with its object";
}

TEST(Routine, EndsWhenTheObjectIsDestroyed) {
  World world;
  GameObject& a = world.createObject("A");
  auto& s = a.addComponent<Steps>();
  // Kept outside the component, because Steps' own log goes away with the object and could not be
  // read at the end.
  std::vector<std::string> log;
  struct Watch : Behaviour {
    std::vector<std::string>* log = nullptr;
    Routine run() {
      log->push_back("begin");
      co_await waitForSeconds(10);  // far beyond the frames below: only the destroy ends it
      log->push_back("after");
    }
  };
  auto& w = a.addComponent<Watch>();
  w.log = &log;
  w.startRoutine(w.run());
  s.startRoutine(s.timed(10));
  ASSERT_EQ(world.routines().count(), 2u);
  world.destroy(a);
  EXPECT_EQ(world.routines().count(), 0u) << "the routines end at the destroy call";
  world.runFrames(5, kLongFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

TEST(Routine, StopAllEndsEveryRoutineOfTheOwnerOnly) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  auto& other = world.createObject("B").addComponent<Steps>();
  s.startRoutine(s.timed(0.2));
  s.startRoutine(s.timed(0.3));
  other.startRoutine(other.timed(0.2));
  s.stopAllRoutines();
  world.runFrames(5, kLongFrame);
  // Both logs hold two entries for different reasons: here two "begin" lines from the stopped
  // runs, in the other a "begin" and an "after".
  EXPECT_EQ(s.log.size(), 2u);
  EXPECT_EQ(other.log.size(), 2u);
}

TEST(Routine, OverlappingRunsEachEndOnTheirOwn) {
  World world;
  auto& s = world.createObject("A").addComponent<Steps>();
  s.startRoutine(s.timed(0.3));
  world.runFrame(kLongFrame);
  // Starts one frame after the first run, so the two end on frames 3 and 4 though they share an
  // owner and a length.
  s.startRoutine(s.timed(0.3));
  world.runFrames(2, kLongFrame);
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "after 0.300000"), 1);
  world.runFrame(kLongFrame);
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "after 0.300000"), 2);
}

TEST(Routine, ARoutineMaySwitchOffItsOwnObject) {
  World world;
  GameObject& a = world.createObject("A");
  struct SelfOff : Behaviour {
    bool after = false;
    Routine run() {
      co_await nextFrame();
      // Ends the very routine that is running, which still goes on to its next wait.
      gameObject().setActive(false);
      after = true;  // the current step finishes; nothing after the next wait runs
      co_await nextFrame();
      after = false;
    }
  };
  auto& b = a.addComponent<SelfOff>();
  b.startRoutine(b.run());
  world.runFrames(3, kLongFrame);
  // A further resume would have set this back to false.
  EXPECT_TRUE(b.after);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST(Routine, CannotBeStartedOnAnInactiveObject) {
  World world;
  GameObject& a = world.createObject("A");
  auto& s = a.addComponent<Steps>();
  a.setActive(false);
  // Returns 0 when nothing was started. The routine object is created for the argument, yet its
  // body never begins, so not even "begin" is logged.
  EXPECT_EQ(s.startRoutine(s.timed(0.1)), 0u);
  EXPECT_TRUE(s.log.empty());
}

}  // namespace
