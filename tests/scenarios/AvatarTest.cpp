// The player's avatar and name on the real menu scene: the first run's name dialog, "Guest" for
// an empty name, the text field's limit, the avatar frames, and the profile on a second run.

#include <gtest/gtest.h>

#include <string>

#include "menu/AvatarLoader.h"
#include "scenarios/MenuWorld.h"

namespace {

constexpr const char* kProfile = "Canvas/MainMenuPanel/Profile";
constexpr const char* kDialog = "Canvas/ChangenameBox";
constexpr const char* kFrames = "Canvas/AvatarPanel/Window/Avatar";

int framed(const test::MenuWorld& m) {
  int found = -1;
  for (int i = 0; i < 6; ++i) {
    if (m.at(kFrames + std::to_string(i) + "/Frame").activeSelf()) found = found == -1 ? i : -2;
  }
  return found;  // -1 none, -2 more than one
}

TEST(Avatar, TheFirstRunOpensTheNameDialogAndAnEmptyNameIsSavedAsGuest) {
  test::MenuWorld m(/*keepNameDialog=*/true);
  EXPECT_TRUE(m.shown(kDialog));
  EXPECT_EQ(m.game.world->service<platform::UiService>()->focusedField(),
            &m.widget<platform::InputField>(std::string(kDialog) + "/Window/NameInput"))
      << "the keyboard is on the name";
  EXPECT_EQ(m.saved().getInt("firstTime"), 2);
  EXPECT_EQ(m.saved().getInt("SelectedAvatar", -1), 0);
  EXPECT_EQ(framed(m), 0);
  EXPECT_EQ(m.widget<platform::Text>(std::string(kProfile) + "/Name").text, "");
  m.click(std::string(kDialog) + "/Window/SaveButton");
  EXPECT_EQ(m.saved().getString("PlayerName"), "Guest");
  EXPECT_EQ(m.widget<platform::Text>(std::string(kProfile) + "/Name").text, "Guest");
  EXPECT_FALSE(m.shown(kDialog)) << "the dialog's save button also closes it";
  m.restart();
  EXPECT_FALSE(m.shown(kDialog)) << "a second run does not open it by itself";
  EXPECT_EQ(m.widget<platform::Text>(std::string(kProfile) + "/Name").text, "Guest");
}

TEST(Avatar, ANameIsKeptToTheFieldsLimitAndReopensForChanging) {
  test::MenuWorld m(/*keepNameDialog=*/true);
  auto& field = m.widget<platform::InputField>(std::string(kDialog) + "/Window/NameInput");
  field.setText("Maximilian the Magnificent");
  m.avatars().SaveName();
  const std::string kept = std::string("Maximilian the Magnificent").substr(0, static_cast<size_t>(field.characterLimit));
  EXPECT_EQ(m.saved().getString("PlayerName"), kept);
  m.at(kDialog).setActive(false);
  field.setText("");
  m.avatars().ChangeName();
  EXPECT_TRUE(m.shown(kDialog));
  EXPECT_EQ(field.text, kept);
}

// The menu's picture follows on the next load of the profile; another screen shows the choice.
TEST(Avatar, ChoosingAnAvatarFramesAndSavesItAtOnce) {
  test::MenuWorld m;
  m.menu().OpenAvatarPanel();
  m.click(std::string(kFrames) + "3");
  EXPECT_EQ(framed(m), 3);
  EXPECT_EQ(m.saved().getInt("SelectedAvatar"), 3);
  EXPECT_EQ(AvatarsSel::selectedAvatar, 3);
  EXPECT_EQ(m.widget<platform::Image>(std::string(kProfile) + "/Avatar").sprite, "avatar_0");
  m.avatars().SaveName();
  EXPECT_EQ(m.widget<platform::Image>(std::string(kProfile) + "/Avatar").sprite, "avatar_3");
  m.restart();
  EXPECT_EQ(framed(m), 3);
  m.menu().nextButton();
  m.game.run(0.05);
  EXPECT_EQ(m.widget<platform::Image>("Canvas/ModeSelectionPanel/Profile").sprite, "avatar_3");
}

}  // namespace
