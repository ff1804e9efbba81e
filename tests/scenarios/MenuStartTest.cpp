// The menu scene's play buttons start the game as the menu will: mode, level and creature
// handed over, the game scene loaded behind a loading bar that moves.

#include <gtest/gtest.h>

#include "scenarios/GameSceneWorld.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace {

struct Press {
  const char* button;
  int mode;   // saved "ModeToPlay" afterwards
  int level;  // MainMenu::levelNumber afterwards
};

class MenuStart : public ::testing::TestWithParam<Press> {};

TEST_P(MenuStart, APlayButtonLoadsTheGameSceneInItsMode) {
  test::GameSceneWorld game(/*mode=*/7, /*level=*/0, /*creature=*/0, /*scene=*/1);
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  auto* button = game.object(std::string("Canvas/") + GetParam().button).getComponent<platform::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->press());
  platform::GameObject& screen = game.object("Canvas/LoadingScreen");
  auto* bar = game.object("Canvas/LoadingScreen/Bar").getComponent<platform::Slider>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(screen.activeSelf()) << "the loading screen shows at once";
  platform::Ref<platform::Slider> barHandle(bar);
  float lastBar = 0;
  game.runUntil(
      [&] {
        if (barHandle) lastBar = barHandle->value;
        return game.world->activeScene().name() == "game";
      },
      30);
  ASSERT_EQ(game.world->activeScene().name(), "game");
  EXPECT_GT(lastBar, 0.2f) << "the bar followed the load";
  EXPECT_EQ(game.world->service<platform::KeyValueStore>()->getInt("ModeToPlay"), GetParam().mode);
  EXPECT_EQ(MainMenu::levelNumber, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuStart,
                         ::testing::Values(Press{"FreeHuntButton", 1, 1}, Press{"CareerButton", 0, 2}),
                         [](const ::testing::TestParamInfo<Press>& p) { return std::string(p.param.button); });

}  // namespace
