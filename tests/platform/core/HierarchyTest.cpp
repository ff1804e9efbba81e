// Transforms, parents and children, lookups.

#include <gtest/gtest.h>

#include <stdexcept>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/World.h"

using namespace platform;

namespace {

// Builds small object trees in a fresh world for each test and checks what the tree implies: world
// poses, root counts, lookups by path or component type, and whether an object counts as active.
// Positions and directions are compared through near, which allows 1e-4 on each axis because
// rotations leave float rounding. Objects and components are compared by address, so an
// equal-looking copy would not pass. No test here runs a frame, so each effect must have happened
// by the time the call returns.
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

struct Marker : Component {};
struct Other : Component {};

TEST(Hierarchy, WorldPoseFollowsTheParentChain) {
  World world;
  GameObject& parent = world.createObject("Parent");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localRotation = eulerDegrees({0, 90, 0});  // turned right
  GameObject& child = world.createObject("Child", &parent);
  child.transform().localPosition = {0, 0, -1};  // one metre ahead of the parent
  EXPECT_TRUE(near(child.transform().position(), {11, 0, 0})) << "ahead of a right-turned parent is +X";
  // setPosition takes a world position: the local one has to be worked out against a parent that
  // is both moved and turned, and the next read goes back down the same chain.
  child.transform().setPosition({0, 5, 0});
  EXPECT_TRUE(near(child.transform().position(), {0, 5, 0}));
  EXPECT_TRUE(near(parent.transform().forward(), {1, 0, 0}));
}

TEST(Hierarchy, TurnRightIsPositive) {
  World world;
  GameObject& o = world.createObject("O");
  o.transform().turn(90);
  EXPECT_TRUE(near(o.transform().forward(), {1, 0, 0}));
  // Unturned, forward is -Z and right is +X; a quarter turn to the right carries them to +X and
  // +Z.
  EXPECT_TRUE(near(o.transform().right(), {0, 0, 1}));
}

TEST(Hierarchy, SetParentKeepsTheWorldPoseWhenAsked) {
  World world;
  GameObject& a = world.createObject("A");
  a.transform().localPosition = {1, 2, 3};
  GameObject& b = world.createObject("B");
  b.transform().localPosition = {5, 5, 5};
  // A sits at (1,2,3), so keeping B at (5,5,5) means its local position becomes (4,3,2). An
  // untouched local position would put it at (6,7,8).
  b.setParent(&a, true);
  EXPECT_TRUE(near(b.transform().position(), {5, 5, 5}));
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(world.activeScene().rootCount(), 1u);
  b.setParent(nullptr, true);
  EXPECT_EQ(world.activeScene().rootCount(), 2u);
}

// A cycle is refused loudly, never ignored: under itself, or under its own descendant.
TEST(Hierarchy, SetParentRefusesACycle) {
  World world;
  GameObject& a = world.createObject("A");
  GameObject& b = world.createObject("B", &a);
  GameObject& c = world.createObject("C", &b);
  EXPECT_THROW(a.setParent(&a), std::invalid_argument);
  EXPECT_THROW(a.setParent(&c), std::invalid_argument);
  // The refused calls must leave the tree as it was.
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.parent(), &b);
  // Moving up to a grandparent makes no cycle, so it is allowed.
  EXPECT_NO_THROW(c.setParent(&a));
  EXPECT_EQ(c.parent(), &a);
}

TEST(Hierarchy, FindChildByPathAndWalkActiveNodesDepthFirst) {
  World world;
  GameObject& root = world.createObject("Creature");
  GameObject& armature = world.createObject("Armature", &root);
  GameObject& pelvis = world.createObject("Pelvis", &armature);
  GameObject& spine = world.createObject("Spine", &pelvis);
  GameObject& tail = world.createObject("Tail", &root);
  GameObject& hidden = world.createObject("Hidden", &root);
  world.createObject("UnderHidden", &hidden);
  hidden.setActive(false);
  // The path starts below the object asked and leaves out its own name.
  EXPECT_EQ(root.findChild("Armature/Pelvis/Spine"), &spine);
  EXPECT_EQ(root.findChild("Armature/Nope"), nullptr);
  EXPECT_EQ(root.findChild("Hidden"), &hidden) << "lookup by name finds inactive children";

  std::vector<std::string> order;
  // Parents come before their children and siblings in order of creation. UnderHidden is itself
  // switched on but is skipped along with its parent.
  root.forEachActiveNode([&](GameObject& o) { order.push_back(o.name()); });
  EXPECT_EQ(order, (std::vector<std::string>{"Creature", "Armature", "Pelvis", "Spine", "Tail"}));
  (void)tail;
}

TEST(Hierarchy, ComponentLookupOnSelfAncestorsAndChildren) {
  World world;
  GameObject& root = world.createObject("Root");
  auto& rootMarker = root.addComponent<Marker>();
  GameObject& mid = world.createObject("Mid", &root);
  GameObject& leaf = world.createObject("Leaf", &mid);
  auto& leafOther = leaf.addComponent<Other>();
  GameObject& off = world.createObject("Off", &mid);
  auto& offOther = off.addComponent<Other>();
  off.setActive(false);

  // Neither Leaf nor Mid has a Marker, so the search climbs two levels.
  EXPECT_EQ(leaf.getComponentInParent<Marker>(), &rootMarker);
  EXPECT_EQ(root.getComponentInChildren<Other>(), &leafOther);
  EXPECT_EQ(mid.getComponentsInChildren<Other>().size(), 1u);
  EXPECT_EQ(mid.getComponentsInChildren<Other>(true).size(), 2u);
  // The search includes the object it starts from, here an inactive one.
  EXPECT_EQ(off.getComponentInChildren<Other>(true), &offOther);
  EXPECT_EQ(mid.getComponent<Marker>(), nullptr);
}

TEST(Hierarchy, MovingUnderAnInactiveParentSwitchesTheObjectOff) {
  World world;
  struct Enabled : Behaviour {
    int disables = 0;
    void onDisable() override { ++disables; }
  };
  GameObject& off = world.createObject("Off");
  off.setActive(false);
  GameObject& o = world.createObject("O");
  auto& e = o.addComponent<Enabled>();
  // O's own switch stays on; only its new parent makes it inactive, and onDisable runs inside
  // setParent.
  o.setParent(&off);
  EXPECT_FALSE(o.activeInHierarchy());
  EXPECT_EQ(e.disables, 1);
}

}  // namespace
