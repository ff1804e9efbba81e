// The world's lists of enabled components (what the renderer draws and the camera brain picks
// from, without walking the scenes), and its look-up of services by type.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

constexpr double kEnabledFrame = 1.0 / 60.0;

// A listed component, and a kind of it (listed with it).
struct EnabledMarker : Component {
  EnabledMarker() { listAs<EnabledMarker>(); }
};
struct SpecialMarker : EnabledMarker {};

// A script that destroys an object from its update, after the frame's first safe point.
struct Destroyer : Behaviour {
  GameObject* target = nullptr;
  std::vector<std::string> seenAfter;  // names listed just after the destroy call
  void update() override {
    if (target == nullptr) return;
    world().destroy(*target);
    target = nullptr;
    for (EnabledMarker* m : world().enabled<EnabledMarker>()) seenAfter.push_back(m->gameObject().name());
  }
};

std::vector<std::string> listed(const World& world) {
  std::vector<std::string> names;
  for (EnabledMarker* m : world.enabled<EnabledMarker>()) names.push_back(m->gameObject().name());
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(EnabledList, FollowsSwitchingOffOnAndDestroyingInTheOrderOfEnabling) {
  World world;
  EnabledMarker& a = world.createObject("A").addComponent<EnabledMarker>();
  GameObject& group = world.createObject("Group");
  world.createObject("B", &group).addComponent<SpecialMarker>();
  EnabledMarker& c = world.createObject("C").addComponent<EnabledMarker>();
  EXPECT_EQ(listed(world), (Names{"A", "B", "C"}));

  a.setEnabled(false);
  EXPECT_EQ(listed(world), (Names{"B", "C"})) << "a disabled component";
  group.setActive(false);
  EXPECT_EQ(listed(world), (Names{"C"})) << "a child of an object switched off";
  a.setEnabled(true);
  group.setActive(true);
  EXPECT_EQ(listed(world), (Names{"C", "A", "B"})) << "back, in the order switched on";

  // Destroyed: out of the list at the destroy call, and the list is sound after the safe point.
  world.destroy(c.gameObject());
  EXPECT_EQ(listed(world), (Names{"A", "B"}));
  world.runFrame(kEnabledFrame);
  EXPECT_EQ(listed(world), (Names{"A", "B"}));
  world.createObject("D").addComponent<EnabledMarker>();
  EXPECT_EQ(listed(world), (Names{"A", "B", "D"}));
}

TEST(EnabledList, AnObjectDestroyedMidFrameIsSkippedAtOnce) {
  World world;
  world.createObject("A").addComponent<EnabledMarker>();
  GameObject& b = world.createObject("B");
  b.addComponent<EnabledMarker>();
  auto& destroyer = world.createObject("Script").addComponent<Destroyer>();
  destroyer.target = &b;
  world.runFrame(kEnabledFrame);
  EXPECT_EQ(destroyer.seenAfter, (Names{"A"}));
  EXPECT_EQ(listed(world), (Names{"A"}));
  EXPECT_EQ(world.find("B"), nullptr);
}

namespace {

struct Clock {
  virtual ~Clock() = default;
  virtual int now() const = 0;
};
struct FixedClock : Service, Clock {
  int now() const override { return 42; }
};
struct OtherService : Service {};

}  // namespace

TEST(ServiceLookup, FindsByClassOrInterfaceAndSeesServicesAddedAfterALookup) {
  World world;
  EXPECT_EQ(world.service<FixedClock>(), nullptr);
  EXPECT_EQ(world.service<Clock>(), nullptr);
  world.addService<OtherService>();
  FixedClock& clock = world.addService<FixedClock>();
  EXPECT_EQ(world.service<FixedClock>(), &clock) << "a look-up that found nothing is not kept past addService";
  ASSERT_NE(world.service<Clock>(), nullptr);
  EXPECT_EQ(world.service<Clock>()->now(), 42);
  EXPECT_EQ(world.service<Clock>(), static_cast<Clock*>(&clock));
  EXPECT_NE(world.service<OtherService>(), nullptr);
}
