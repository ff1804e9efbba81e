// Deferred and delayed destroy, and handles to destroyed objects.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "support/Recorder.h"

using namespace platform;

namespace {

// Checks when World::destroy takes effect and what Ref handles read before and after. A destroyed
// object lives on until the safe point of a frame, so the tests call destroy, run a frame and then
// look at the handles. Singleton keeps its first instance and has any later one destroy its own
// object from awake. Its instance handle is static and outlives each World, so the tests that use
// it reset it first.
struct Singleton : Behaviour {
  static inline Ref<Singleton> instance;
  void awake() override {
    if (instance && instance.get() != this) {
      world().destroy(gameObject());
      return;
    }
    instance = this;
  }
};

TEST(Destroy, TakesEffectAtTheSafePointOfTheFrame) {
  World world;
  GameObject& a = world.createObject("A");
  Ref<GameObject> handle(a);
  world.destroy(a);
  EXPECT_TRUE(handle) << "the object lives until the frame's safe point";
  EXPECT_TRUE(a.isDestroying());
  world.runFrame(0.016);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(world.activeScene().rootCount(), 0u);
}

TEST(Destroy, WithADelayCountsGameTime) {
  World world;
  Ref<GameObject> handle(world.createObject("Prey"));
  world.destroy(*handle, 4.0f);
  // The delay has run 3.9 s of 4 here, the paused 10 s add nothing, and the last 0.2 s bring it to
  // 4.1. Stopping short of 4 and then going past it keeps rounding of the 0.1 s steps from
  // deciding the result.
  world.runFor(3.9, 0.1);
  EXPECT_TRUE(handle);
  world.time().timeScale = 0;
  world.runFor(10.0, 0.1);
  EXPECT_TRUE(handle) << "paused: the delay does not run";
  world.time().timeScale = 1;
  world.runFor(0.2, 0.1);
  EXPECT_FALSE(handle);
}

TEST(Destroy, AComponentAloneGoesAndTheObjectStays) {
  test::JournalScope journal;
  World world;
  GameObject& a = world.createObject("A");
  auto& r = a.addComponent<test::Recorder>();
  Ref<test::Recorder> handle(r);
  world.runFrame(0.016);
  world.destroy(r);
  world.runFrame(0.016);
  EXPECT_FALSE(handle);
  EXPECT_EQ(a.getComponent<test::Recorder>(), nullptr);
  EXPECT_EQ(journal->back(), "A.onDestroy");
}

TEST(Destroy, DeadHandlesReadAbsentAndThrowInsteadOfTouchingFreedMemory) {
  World world;
  Ref<GameObject> handle(world.createObject("A"));
  // Copied before the destroy, to show that copies learn of the object's end too. Testing or
  // comparing a dead handle is allowed; going through -> throws, and a handle that was never set
  // behaves the same.
  Ref<GameObject> copy = handle;
  world.destroy(*handle);
  world.runFrame(0.016);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(copy == nullptr);
  EXPECT_THROW((void)copy->name(), DeadHandleError);
  Ref<Component> none;
  EXPECT_FALSE(none);
  EXPECT_THROW((void)none->enabled(), DeadHandleError);
}

TEST(Destroy, ALaterCopyOfASingletonRemovesItselfWhileBeingCreated) {
  World world;
  Singleton::instance.reset();
  auto& first = world.createObject("First").addComponent<Singleton>();
  GameObject& second = world.createObject("Second");
  Ref<GameObject> secondHandle(second);
  // awake runs inside addComponent, so the object is marked for destruction while its component is
  // still being added. The returned reference is not kept, as the component is gone after the next
  // frame.
  second.addComponent<Singleton>();
  world.runFrame(0.016);
  EXPECT_EQ(Singleton::instance.get(), &first);
  EXPECT_FALSE(secondHandle);
}

TEST(Destroy, AClassWideInstanceOfADestroyedObjectReadsAsAbsent) {
  World world;
  Singleton::instance.reset();
  GameObject& a = world.createObject("A");
  a.addComponent<Singleton>();
  ASSERT_TRUE(Singleton::instance);
  // Singleton does nothing to clear instance when it is destroyed; the Ref itself must read as
  // absent.
  world.destroy(a);
  world.runFrame(0.016);
  EXPECT_FALSE(Singleton::instance);
}

TEST(Destroy, DestroyedObjectsGetNoFurtherFramesEvenBeforeTheSafePoint) {
  World world;
  // Holds a plain pointer, which dangles once the victim is freed at the safe point, so the test
  // runs one frame only.
  struct Killer : Behaviour {
    GameObject* victim = nullptr;
    void update() override { world().destroy(*victim); }
  };
  // Counts through a pointer to a local of the test, because the component no longer exists when
  // the count is checked.
  struct Victim : Behaviour {
    int* updates = nullptr;
    void update() override { ++*updates; }
  };
  int victimUpdates = 0;
  GameObject& k = world.createObject("K");
  GameObject& v = world.createObject("V");
  k.addComponent<Killer>().victim = &v;  // enabled first, so it updates first
  v.addComponent<Victim>().updates = &victimUpdates;
  world.runFrame(0.016);
  EXPECT_EQ(victimUpdates, 0);
  EXPECT_EQ(world.activeScene().rootCount(), 1u);
}

}  // namespace
