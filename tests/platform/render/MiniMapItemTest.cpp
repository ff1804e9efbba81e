// Minimap markers: shown while enabled, removed at the end of the frame or at once.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MiniMapItem.h"

using namespace platform;

namespace {

// Checks when a marker enters and leaves the one static list that MiniMapItem::shown() returns.
// The helper looks an item up there by address without reading through the pointer, so it can also
// be asked about a marker already taken away. Each test builds its own World, yet the list belongs
// to no world: the checks on its whole size hold only if earlier tests left nothing in it.
bool shown(const MiniMapItem* item) {
  const auto& s = MiniMapItem::shown();
  return std::find(s.begin(), s.end(), item) != s.end();
}

TEST(MiniMapItem, RemoveKeepsTheMarkerToTheEndOfTheFrame) {
  World world;
  GameObject& checkpoint = world.createObject("Trigger1st");
  auto& item = checkpoint.addComponent<MiniMapItem>();
  EXPECT_TRUE(shown(&item));
  item.Remove();
  EXPECT_TRUE(shown(&item)) << "the marker goes at the end of the frame, not at once";
  world.runFrame(1.0 / 60);
  EXPECT_TRUE(MiniMapItem::shown().empty());
  EXPECT_EQ(checkpoint.getComponent<MiniMapItem>(), nullptr);
  // Switching the object off and on would bring back a marker that was merely hidden, so this
  // tells removal from hiding.
  checkpoint.setActive(false);
  checkpoint.setActive(true);
  EXPECT_TRUE(MiniMapItem::shown().empty()) << "a removed marker does not come back";
}

TEST(MiniMapItem, RemoveImmediateTakesItAtOnceAndSwitchingOffHidesIt) {
  World world;
  GameObject& a = world.createObject("FlyTrigger1");
  GameObject& b = world.createObject("Goat");
  auto& ma = a.addComponent<MiniMapItem>();
  auto& mb = b.addComponent<MiniMapItem>();
  ma.RemoveImmediate();
  EXPECT_FALSE(shown(&ma));
  EXPECT_TRUE(shown(&mb));
  b.setActive(false);
  EXPECT_FALSE(shown(&mb)) << "a switched-off object shows no marker";
  b.setActive(true);
  EXPECT_TRUE(shown(&mb));
  // A count of one after a full frame also rules out a second entry for b from switching it back
  // on.
  world.runFrame(1.0 / 60);
  EXPECT_EQ(MiniMapItem::shown().size(), 1u);
}

}  // namespace
