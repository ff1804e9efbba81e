// The interface's 2D areas: overlap shapes and the prize wheel's pointer ticking as markers pass.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"

using namespace platform;

namespace {

// Checks 2D overlaps at two levels: the shape test called directly on hand-built areas, and the
// enter and exit events that colliders raise as a world runs frames. This behaviour sits on the
// same object as a collider and writes each event down as text, which the tests then count. In the
// wheel tests a turn moves the markers, the frame that follows delivers the events, and the log
// holds the result, so counts are read only after a frame has run.
class TickLog : public Behaviour {
 public:
  std::vector<std::string> events;  // "<kind> <other's tag>"
  void onTriggerEnter(const Contact& c) override { events.push_back("enter " + c.tag); }
  void onTriggerExit(const Contact& c) override { events.push_back("exit " + c.tag); }
  [[nodiscard]] int count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
};

TEST(Overlap2D, ShapesMeetWhereTheyTouch) {
  auto circle = [](glm::vec2 c, float r) {
    Area2D a;
    a.kind = Area2D::Kind::Circle;
    a.center = c;
    a.radius = r;
    return a;
  };
  auto box = [](glm::vec2 c, glm::vec2 half, float degrees) {
    Area2D a;
    a.kind = Area2D::Kind::Box;
    a.center = c;
    a.halfSize = half;
    a.angle = glm::radians(degrees);
    return a;
  };
  struct Case {
    Area2D a, b;
    bool meet;
  };
  // Pairs sit just either side of touching. Two circles of radius 5 touch at 10, so 9.9 meets and
  // 10.1 does not; a circle of 1 and a half width of 5 touch at 6. The 45 degree box reaches
  // 1.414, and 1.414 + 1 exceeds 2.3, while unturned 1 + 1 falls short.
  const Case cases[] = {
      {circle({0, 0}, 5), circle({9.9f, 0}, 5), true},
      {circle({0, 0}, 5), circle({10.1f, 0}, 5), false},
      {circle({0, 0}, 1), box({5.9f, 0}, {5, 1}, 0), true},
      {circle({0, 0}, 1), box({6.1f, 0}, {5, 1}, 0), false},
      {circle({0, 4}, 1), box({0, 0}, {5, 1}, 90), true},    // the turned box stands tall
      {circle({0, 4}, 1), box({0, 0}, {5, 1}, 0), false},
      {box({0, 0}, {1, 1}, 45), box({2.3f, 0}, {1, 1}, 0), true},   // corner reaches 1.414
      {box({0, 0}, {1, 1}, 0), box({2.3f, 0}, {1, 1}, 0), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(overlaps(cases[i].a, cases[i].b), cases[i].meet);
    // The answer must not depend on which shape comes first, so mixed pairs run both ways round.
    EXPECT_EQ(overlaps(cases[i].b, cases[i].a), cases[i].meet);
  }
}

// Members initialise in the order declared: the world must come first, and the pointer before the
// log added to it.
struct Wheel {
  World world;
  Physics2D& physics = world.addService<Physics2D>();
  GameObject& wheel = world.createObject("Wheel");
  GameObject& pointer = world.createObject("Arrow");
  TickLog& ticks = pointer.addComponent<TickLog>();

  Wheel() {
    wheel.transform().localPosition = {400, 300, 0};
    // Eight slot markers at the slot borders, 100 px from the hub, between the slots.
    for (int i = 0; i < 8; ++i) {
      GameObject& marker = world.createObject("Marker" + std::to_string(i), &wheel);
      // Angles run 22.5, 67.5, 112.5 and so on, so the top (90) lies midway between two markers,
      // each about 38 px to the side of the pointer.
      const float a = glm::radians(22.5f + 45.0f * static_cast<float>(i));
      marker.transform().localPosition = {100 * std::cos(a), 100 * std::sin(a), 0};
      marker.setTag("SpinSound");
      marker.addComponent<CircleCollider2D>().radius = 4;
    }
    GameObject& rim = world.createObject("Rim", &wheel);  // an untagged area that also passes
    // Starts at the bottom, so it reaches the pointer after half a turn.
    rim.transform().localPosition = {0, -100, 0};
    rim.addComponent<CircleCollider2D>().radius = 4;
    pointer.transform().localPosition = {400, 400, 0};  // above the hub, on the markers' circle
    auto& area = pointer.addComponent<BoxCollider2D>();
    area.size = {6, 20};
    area.isTrigger = true;
  }
  // Steps must stay small, as overlaps are seen once a frame. At 100 px, 3 degrees moves a marker
  // about 5 px, while it touches the pointer over roughly 14 px (twice 3 + 4).
  void turn(float degrees) {
    wheel.transform().localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)) *
                                      wheel.transform().localRotation;
    world.runFrame(1.0 / 60);
  }
};

TEST(Overlap2D, ThePointerTicksOnceAsEachMarkerPasses) {
  Wheel w;
  w.world.runFrame(1.0 / 60);
  EXPECT_TRUE(w.ticks.events.empty()) << "no marker under the pointer at rest";
  for (int i = 0; i < 120; ++i) w.turn(3.0f);  // one full turn, 3 degrees a frame
  EXPECT_EQ(w.ticks.count("enter SpinSound"), 8);
  EXPECT_EQ(w.ticks.count("exit SpinSound"), 8);
  EXPECT_EQ(w.ticks.count("enter Untagged"), 1) << "the pointer hears every area; the script filters by tag";

  // A marker under the pointer; the pointer's area switched off and on again ticks again.
  for (int i = 0; i < 15; ++i) w.turn(-1.5f);  // back 22.5 degrees: marker 0 sits at the top
  // Counted after the turn back, because the marker's arrival adds an enter of its own.
  const int enters = w.ticks.count("enter SpinSound");
  w.pointer.getComponent<BoxCollider2D>()->setEnabled(false);
  w.world.runFrame(1.0 / 60);
  w.pointer.getComponent<BoxCollider2D>()->setEnabled(true);
  w.world.runFrame(1.0 / 60);
  EXPECT_EQ(w.ticks.count("enter SpinSound"), enters + 1);
}

// Both circles share one position, so the trigger flag alone decides whether events come. The log
// sits on the object that is not the trigger, which shows that one flag in the pair is enough and
// that the other side hears it too.
TEST(Overlap2D, AreasThatAreNotTriggersDoNotMeetEachOther) {
  World world;
  world.addService<Physics2D>();
  GameObject& a = world.createObject("A");
  a.addComponent<CircleCollider2D>().radius = 10;
  auto& log = a.addComponent<TickLog>();
  GameObject& b = world.createObject("B");
  b.addComponent<CircleCollider2D>().radius = 10;
  world.runFrame(1.0 / 60);
  EXPECT_TRUE(log.events.empty());
  b.getComponent<CircleCollider2D>()->isTrigger = true;
  world.runFrame(1.0 / 60);
  EXPECT_EQ(log.count("enter Untagged"), 1);
  world.destroy(b);
  world.runFrame(1.0 / 60);
  EXPECT_EQ(log.count("exit Untagged"), 1) << "a destroyed area ends its overlaps";
}

}  // namespace
