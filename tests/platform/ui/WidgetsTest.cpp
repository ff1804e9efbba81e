// Widget behaviour the scripts depend on: a button that refuses presses, slider clamping.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

using namespace platform;

TEST(Button, APressCallsOnClickOnlyWhileItAcceptsPresses) {
  World world;
  auto& b = world.createObject("B").addComponent<Button>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  EXPECT_TRUE(b.press());
  b.interactable = false;
  EXPECT_FALSE(b.press());
  b.interactable = true;
  b.gameObject().setActive(false);
  EXPECT_FALSE(b.press());
  EXPECT_EQ(clicks, 1);
}

TEST(Slider, ClampsToItsRangeAndNotifiesOnlyOnChange) {
  World world;
  auto& s = world.createObject("S").addComponent<Slider>();
  s.minValue = -80;
  s.maxValue = 0;
  int changes = 0;
  s.onValueChanged.addListener([&] { ++changes; });
  s.setValue(10);
  EXPECT_FLOAT_EQ(s.value, 0);
  EXPECT_EQ(changes, 0) << "clamped to the value it had";
  s.setValue(-100);
  EXPECT_FLOAT_EQ(s.value, -80);
  s.setValueWithoutNotify(-20);
  EXPECT_FLOAT_EQ(s.value, -20);
  EXPECT_EQ(changes, 1);
}

TEST(InputField, KeepsToItsCharacterLimit) {
  World world;
  auto& f = world.createObject("F").addComponent<InputField>();
  f.characterLimit = 5;
  f.setText("Dragonfly");
  EXPECT_EQ(f.text, "Drago");
}
