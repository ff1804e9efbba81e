// Every panel of the real menu scene drawn through the UI into an offscreen GL context, at the
// two common screen sizes: each panel's title is drawn where the layout puts it, in its colour.
// The pictures are kept as menu_<panel>_<width>x<height>.png in the test's working folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/UiService.h"
#include "scenarios/MenuWorld.h"
#include "scenarios/UiPictures.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Panel {
  const char* name;
  const char* open;   // the object switched on to show it (empty: the main menu as it starts)
  bool full;          // a whole screen of its own, which the main menu's panel leaves
  const char* title;  // the title's object
  Rgb colour;         // of the title's letters
};

struct Size {
  int width, height;
};

constexpr Rgb kGold{255, 204, 89};
constexpr glm::vec3 kGround{0.2f, 0.3f, 0.25f};  // the plain colour the panels are drawn over

const Panel kPanels[] = {
    {"main", "", false, "Canvas/MainMenuPanel/Title", {255, 224, 140}},
    {"name", "Canvas/ChangenameBox", false, "Canvas/ChangenameBox/Window/Title", kGold},
    {"selection", "Canvas/PlayerSelectionPanel", true, "Canvas/PlayerSelectionPanel/Title", kGold},
    {"buywarning", "Canvas/PlayerSelectionPanel/BuyWarning", true, "Canvas/PlayerSelectionPanel/BuyWarning/Window/Title", kGold},
    {"confirm", "Canvas/PlayerSelectionPanel/ConformPanel", true, "Canvas/PlayerSelectionPanel/ConformPanel/Window/Title", kGold},
    {"modes", "Canvas/ModeSelectionPanel", true, "Canvas/ModeSelectionPanel/Title", kGold},
    {"levels", "Canvas/LevelSelectionPanel", true, "Canvas/LevelSelectionPanel/Title", kGold},
    {"avatar", "Canvas/AvatarPanel", false, "Canvas/AvatarPanel/Window/Title", kGold},
    {"settings", "Canvas/SettingsPanel", false, "Canvas/SettingsPanel/Window/Title", kGold},
    {"prizewheel", "PrizeWheel/SpinPanel", false, "PrizeWheel/SpinPanel/Card/Title", kGold},
    {"loading", "Canvas/LoadingScreen", true, "Canvas/LoadingScreen/Title", {255, 255, 255}},
};

// Share of a rectangle drawn in about this colour.
float titleCover(const std::vector<unsigned char>& px, int width, const platform::UiRect& rect, Rgb colour) {
  int hits = 0;
  int all = 0;
  for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max().y); ++y) {
    for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      ++all;
      if (std::abs(px[i] - colour.r) < 40 && std::abs(px[i + 1] - colour.g) < 40 && std::abs(px[i + 2] - colour.b) < 40) ++hits;
    }
  }
  return all == 0 ? 0 : static_cast<float>(hits) / static_cast<float>(all);
}

class MenuPanels : public ::testing::TestWithParam<Size> {};

TEST_P(MenuPanels, EveryPanelDrawsItsTitle) {
  const Size size = GetParam();
  test::MenuWorld m;
  auto& ui = *m.game.world->service<platform::UiService>();
  test::UiPictures pictures(*m.game.world, size.width, size.height);
  for (const Panel& panel : kPanels) {
    SCOPED_TRACE(panel.name);
    const std::string open = panel.open;
    m.at("Canvas/MainMenuPanel").setActive(!panel.full);
    if (!open.empty()) m.at(open).setActive(true);
    if (open.find("PlayerSelectionPanel/") != std::string::npos) m.at("Canvas/PlayerSelectionPanel").setActive(true);
    m.game.run(2 * test::kFrame);
    const auto px = pictures.draw(kGround);
    pictures.save("menu_" + std::string(panel.name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png", px);
    const platform::UiElement* title = ui.find(m.at(panel.title));
    ASSERT_NE(title, nullptr);
    const platform::UiRect rect = title->screen;
    const float drawn = titleCover(px, size.width, rect, panel.colour);
    // The same frame without the title: its letters were what covered the rectangle.
    m.at(panel.title).setActive(false);
    const float without = titleCover(pictures.draw(kGround), size.width, rect, panel.colour);
    m.at(panel.title).setActive(true);
    EXPECT_GT(drawn, 0.01f);
    EXPECT_LT(without, drawn * 0.25f);
    if (!open.empty()) m.at(open).setActive(false);
    m.at("Canvas/PlayerSelectionPanel").setActive(false);
  }
}

// The controller's focus is a ring round the focused button, just outside its rectangle.
TEST(MenuPanels, TheControllersFocusIsDrawnRoundItsButton) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 720;
  test::MenuWorld m;
  auto& ui = *m.game.world->service<platform::UiService>();
  test::UiPictures pictures(*m.game.world, kWidth, kHeight);
  m.game.input->scripted().padButtonDown(platform::PadButton::DpadDown);
  m.game.run(test::kFrame);
  m.game.input->scripted().padButtonUp(platform::PadButton::DpadDown);
  m.game.run(test::kFrame);
  auto& play = m.widget<platform::Button>("Canvas/MainMenuPanel/PlayButton");
  ASSERT_EQ(ui.padFocus(), &play) << "the first press focuses the panel's a button";
  const auto px = pictures.draw(kGround);
  pictures.save("menu_padfocus_1280x720.png", px);
  const platform::UiRect button = ui.find(play.gameObject())->screen;
  // A strip along the left edge, just outside the button, in the ring's colour.
  const platform::UiRect strip{{button.min.x - 6, button.min.y + 20}, {2, button.size.y - 40}};
  EXPECT_GT(titleCover(px, kWidth, strip, {255, 235, 140}), 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPanels, ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

}  // namespace
