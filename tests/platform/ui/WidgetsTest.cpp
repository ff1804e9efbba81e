// Widget behaviour the scripts depend on: a button that refuses presses, slider clamping.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/Widgets.h"
#include "support/TempContent.h"

using namespace platform;

// The count is read once, at the end: a value of 1 proves both that the accepted press reached the
// listener and that neither refused press did.
TEST(Button, APressCallsOnClickOnlyWhileItAcceptsPresses) {
  World world;
  auto& b = world.createObject("B").addComponent<Button>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  EXPECT_TRUE(b.press());
  b.interactable = false;
  EXPECT_FALSE(b.press());
  // Turned back on so that the next refusal can come only from the inactive object.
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
  // With the range -80 to 0, 10 clamps to 0, which the slider already holds, so the listener stays
  // silent.
  s.setValue(10);
  EXPECT_FLOAT_EQ(s.value, 0);
  EXPECT_EQ(changes, 0) << "clamped to the value it had";
  // -100 clamps to -80, a real change from 0, which makes the one notification counted below.
  s.setValue(-100);
  EXPECT_FLOAT_EQ(s.value, -80);
  // Moves the value from -80 to -20 yet leaves the count at 1.
  s.setValueWithoutNotify(-20);
  EXPECT_FLOAT_EQ(s.value, -20);
  EXPECT_EQ(changes, 1);
}

TEST(InputField, KeepsToItsCharacterLimit) {
  World world;
  auto& f = world.createObject("F").addComponent<InputField>();
  f.characterLimit = 5;
  // Nine characters against a limit of five: the first five are kept and the rest dropped.
  f.setText("Dragonfly");
  EXPECT_EQ(f.text, "Drago");
}

// A button's keys in content: SDL's names in any case, none when left out or empty, and a name
// that is no key refused as bad content (before, it silently pressed nothing).
TEST(ButtonContent, ShortcutNamesAreReadAndAWrongOneIsRefused) {
  test::TempContent content;
  // The order of this list gives the scene indices used below: 0 is "good", 1 is "bad".
  content.write("scenes/build.json", R"({"scenes":["good","bad"]})");
  content.write("scenes/good.scene.json", R"({"name":"good","objects":[
    {"name":"Fly","components":[{"type":"Button","shortcut":"space","padButton":"Y"}]},
    {"name":"Claw","components":[{"type":"Button","shortcut":"J"}]},
    {"name":"Plain","components":[{"type":"Button","shortcut":""}]}]})");
  // The path is kept because the logged error has to name the file at fault.
  const auto bad = content.write("scenes/bad.scene.json", R"({"name":"bad","objects":[
    {"name":"Fly","components":[{"type":"Button","shortcut":"Spcae"}]}]})");
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  registerUiComponents(world.registry());
  ASSERT_TRUE(world.scenes().loadScene(0));
  // Throws when the button is missing, since a gtest ASSERT returns void and cannot be used in a
  // function that returns a reference.
  auto button = [&](const char* name) -> const Button& {
    const GameObject* o = world.find(name);
    const Button* b = o != nullptr ? o->getComponent<Button>() : nullptr;
    if (b == nullptr) throw std::runtime_error(std::string("no button ") + name);
    return *b;
  };
  EXPECT_EQ(button("Fly").shortcut, Key::Space);
  EXPECT_EQ(button("Fly").padButton, PadButton::Y);
  EXPECT_EQ(button("Claw").shortcut, Key::J);
  EXPECT_EQ(button("Claw").padButton, std::nullopt);
  EXPECT_EQ(button("Plain").shortcut, std::nullopt);

  // Capture begins after the good scene has loaded, so the single line expected below belongs to
  // the refused one.
  log::ScopedCapture captured;
  EXPECT_FALSE(world.scenes().loadScene(1));
  ASSERT_EQ(captured->lines().size(), 1u);
  const std::string line = captured->lines().front();
  EXPECT_NE(line.find(bad.string()), std::string::npos) << line;
  EXPECT_NE(line.find("field \"shortcut\": unknown key \"Spcae\""), std::string::npos) << line;
}
