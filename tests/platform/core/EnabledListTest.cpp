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

constexpr double kFrame = 1.0 / 60.0;

// A listed component, and a kind of it (listed with it).
struct Marker : Component {
  Marker() { listAs<Marker>(); }
};
struct SpecialMarker : Marker {};

// A script that destroys an object from its update, after the frame's first safe point.
struct Destroyer : Behaviour {
  GameObject* target = nullptr;
  std::vector<std::string> seenAfter;  // names listed just after the destroy call
  void update() override {
    if (target == nullptr) return;
    world().destroy(*target);
    target = nullptr;
    for (Marker* m : world().enabled<Marker>()) seenAfter.push_back(m->gameObject().name());
  }
};

std::vector<std::string> listed(const World& world) {
  std::vector<std::string> names;
  for (Marker* m : world.enabled<Marker>()) names.push_back(m->gameObject().name());
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(EnabledList, FollowsSwitchingOffOnAndDestroyingInTheOrderOfEnabling) {
  World world;
  Marker& a = world.createObject("A").addComponent<Marker>();
  GameObject& group = world.createObject("Group");
  world.createObject("B", &group).addComponent<SpecialMarker>();
  Marker& c = world.createObject("C").addComponent<Marker>();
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
  world.runFrame(kFrame);
  EXPECT_EQ(listed(world), (Names{"A", "B"}));
  world.createObject("D").addComponent<Marker>();
  EXPECT_EQ(listed(world), (Names{"A", "B", "D"}));
}

TEST(EnabledList, AnObjectDestroyedMidFrameIsSkippedAtOnce) {
  World world;
  world.createObject("A").addComponent<Marker>();
  GameObject& b = world.createObject("B");
  b.addComponent<Marker>();
  auto& destroyer = world.createObject("Script").addComponent<Destroyer>();
  destroyer.target = &b;
  world.runFrame(kFrame);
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
struct Other : Service {};

}  // namespace

TEST(ServiceLookup, FindsByClassOrInterfaceAndSeesServicesAddedAfterALookup) {
  World world;
  EXPECT_EQ(world.service<FixedClock>(), nullptr);
  EXPECT_EQ(world.service<Clock>(), nullptr);
  world.addService<Other>();
  FixedClock& clock = world.addService<FixedClock>();
  EXPECT_EQ(world.service<FixedClock>(), &clock) << "a look-up that found nothing is not kept past addService";
  ASSERT_NE(world.service<Clock>(), nullptr);
  EXPECT_EQ(world.service<Clock>()->now(), 42);
  EXPECT_EQ(world.service<Clock>(), static_cast<Clock*>(&clock));
  EXPECT_NE(world.service<Other>(), nullptr);
}
