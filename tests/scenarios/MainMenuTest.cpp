// The real menu scene: the level and free-mode locks, choosing a level or free mode, the
// free-mode lock message, the advert coin reward, Escape closing the open panel, and the road
// from the splash through the menu into the game with the analytics events it logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "menu/CurrencyManager.h"
#include "platform/analytics/LocalAnalytics.h"
#include "scenarios/MenuWorld.h"

namespace {

constexpr const char* kGrid = "Canvas/LevelSelectionPanel/Grid/Level";

struct Locks {
  std::optional<int> saved;  // "lvlunlock" before the menu starts; none: a fresh install
  int open;                  // levels open afterwards
  bool freeMode;
};

class MenuLocks : public ::testing::TestWithParam<Locks> {};

TEST_P(MenuLocks, LevelsUpToTheSavedOneAndFreeModeFromFiveAreOpen) {
  test::MenuWorld m;
  if (GetParam().saved) {
    m.saved().setInt("lvlunlock", *GetParam().saved);
    m.restart();
  }
  EXPECT_EQ(m.saved().getInt("lvlunlock", -1), GetParam().open) << "the value read is written back";
  for (int n = 1; n <= 20; ++n) {
    const std::string level = kGrid + std::to_string(n);
    const bool open = n <= GetParam().open;
    EXPECT_EQ(m.widget<platform::Button>(level).interactable, open) << "level " << n;
    EXPECT_EQ(m.at(level + "/Lock").activeSelf(), !open) << "lock of level " << n;
  }
  EXPECT_EQ(m.widget<platform::Button>("Canvas/ModeSelectionPanel/FreeModeButton").interactable, GetParam().freeMode);
  EXPECT_EQ(m.at("Canvas/ModeSelectionPanel/UnlockFreeMod").activeSelf(), !GetParam().freeMode);
}

INSTANTIATE_TEST_SUITE_P(Saved, MenuLocks,
                         ::testing::Values(Locks{std::nullopt, 1, false}, Locks{4, 4, false}, Locks{5, 5, true},
                                           Locks{20, 20, true}),
                         [](const auto& p) {
                           return p.param.saved ? "Unlocked" + std::to_string(*p.param.saved) : std::string("Fresh");
                         });

struct Choice {
  const char* name;
  const char* button;  // pressed on the open panel
  int mode;            // "ModeToPlay" afterwards
  int level;           // MainMenu::levelNumber afterwards (it was 7)
};

class MenuChoice : public ::testing::TestWithParam<Choice> {};

// The way through the panels, as a player clicks it, then the game scene behind a moving bar.
TEST_P(MenuChoice, StoresTheModeAndLevelThenLoadsTheGameSceneBehindTheBar) {
  test::MenuWorld m;
  m.saved().setInt("lvlunlock", 5);
  m.saved().setInt("ModeToPlay", 9);
  m.restart();
  MainMenu::levelNumber = 7;
  m.click("Canvas/MainMenuPanel/PlayButton");
  ASSERT_TRUE(m.shown("Canvas/PlayerSelectionPanel"));
  m.click("Canvas/PlayerSelectionPanel/SelectButton");
  ASSERT_TRUE(m.shown("Canvas/ModeSelectionPanel"));
  if (std::string(GetParam().button).find("Level") != std::string::npos) {
    m.click("Canvas/ModeSelectionPanel/CareerButton");
    ASSERT_TRUE(m.shown("Canvas/LevelSelectionPanel"));
  }
  // Building a little per frame, as a slow device would, so the bar has frames to move in.
  m.game.world->scenes().setBuildBudget(std::chrono::microseconds(200));
  // Pressed between frames (a click inside a frame has the whole headless load in that frame).
  ASSERT_TRUE(m.widget<platform::Button>(GetParam().button).press());
  EXPECT_EQ(m.saved().getInt("ModeToPlay"), GetParam().mode);
  EXPECT_EQ(MainMenu::levelNumber, GetParam().level) << "set before the game scene loads";
  ASSERT_TRUE(m.shown("Canvas/LoadingScreen"));
  platform::Ref<platform::Slider> bar(&m.widget<platform::Slider>("Canvas/LoadingScreen/Bar"));
  float lastBar = 0;
  m.game.runUntil(
      [&] {
        if (bar) lastBar = bar->value;
        return m.game.world->activeScene().name() == "game";
      },
      30);
  ASSERT_EQ(m.game.world->activeScene().name(), "game");
  EXPECT_GT(lastBar, 0.2f) << "the bar followed the load";
  EXPECT_EQ(MainMenu::levelNumber, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, MenuChoice,
    ::testing::Values(Choice{"Level3", "Canvas/LevelSelectionPanel/Grid/Level3", 0, 3},
                      Choice{"FreeMode", "Canvas/ModeSelectionPanel/FreeModeButton", 1, 7}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MainMenu, ALockedLevelOrFreeModeLoadsNothing) {
  test::MenuWorld m;  // fresh: level 1 only
  m.menu().CareerModeSel();
  m.click(std::string(kGrid) + "2");
  EXPECT_FALSE(m.shown("Canvas/LoadingScreen"));
  EXPECT_EQ(MainMenu::levelNumber, 0);
  // The free-mode button is under its lock, which explains the lock instead.
  m.at("Canvas/LevelSelectionPanel").setActive(false);
  m.at("Canvas/ModeSelectionPanel").setActive(true);
  m.click("Canvas/ModeSelectionPanel/FreeModeButton");
  EXPECT_FALSE(m.shown("Canvas/LoadingScreen"));
  EXPECT_TRUE(m.shown("Canvas/ModeSelectionPanel/UnlockFreeMImage"));
}

// Started twice within its five seconds, the lock message goes when the first wait ends.
TEST(MainMenu, TheFreeModeMessageHidesWhenTheFirstOfTwoRoutinesEnds) {
  test::MenuWorld m;
  m.menu().nextButton();
  platform::GameObject& message = m.at("Canvas/ModeSelectionPanel/UnlockFreeMImage");
  m.menu().UnlockFreeM();
  m.game.run(2);
  m.menu().UnlockFreeM();
  m.game.run(2.9);
  EXPECT_TRUE(message.activeSelf());
  m.game.run(0.2);
  EXPECT_FALSE(message.activeSelf());
}

TEST(MainMenu, TheAdvertRewardPaysAThousandCoinsOneSecondLaterOncePerStart) {
  test::MenuWorld m;
  const int before = CurrencyManager::instance->GetCoins();
  m.menu().FreeVedioReward();
  m.game.run(0.95);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), before);
  m.game.run(0.1);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), before + 1000);
  m.game.run(2);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), before + 1000);
}

// Escape (or the controller's b) closes whatever panel is on top, one at a time.
TEST(MainMenu, EscapeClosesTheOpenPanel) {
  test::MenuWorld m;
  m.at("Canvas/ChangenameBox").setActive(false);  // the first run's name dialog
  const auto escape = [&m] {
    m.game.input->scripted().keyDown(platform::Key::Escape);
    m.game.run(2 * test::kFrame);
    m.game.input->scripted().keyUp(platform::Key::Escape);
    m.game.run(2 * test::kFrame);
  };
  for (const char* panel : {"Canvas/SettingsPanel", "PrizeWheel/SpinPanel", "Canvas/AvatarPanel"}) {
    m.at(panel).setActive(true);
    escape();
    EXPECT_FALSE(m.shown(panel)) << panel;
    EXPECT_TRUE(m.shown("Canvas/MainMenuPanel"));
  }
  m.menu().PlayButton();
  m.menu().nextButton();
  m.menu().CareerModeSel();
  escape();
  EXPECT_TRUE(m.shown("Canvas/ModeSelectionPanel")) << "from the levels back to the modes";
  escape();
  EXPECT_TRUE(m.shown("Canvas/PlayerSelectionPanel")) << "from the modes back to the creatures";
  escape();
  EXPECT_TRUE(m.shown("Canvas/MainMenuPanel")) << "from the creatures back to the main menu";
}

// A controller reaches every button: the D-pad moves the focus, "a" presses the focused one.
TEST(MainMenu, TheControllersDpadReachesTheLastLevelAndAPressesIt) {
  test::MenuWorld m;
  m.saved().setInt("lvlunlock", 20);
  m.restart();
  m.menu().PlayButton();
  m.menu().nextButton();
  m.menu().CareerModeSel();
  m.game.world->scenes().setBuildBudget(std::chrono::microseconds(200));
  auto& ui = *m.game.world->service<platform::UiService>();
  const auto pad = [&m](platform::PadButton button) {
    m.game.input->scripted().padButtonDown(button);
    m.game.run(test::kFrame);
    m.game.input->scripted().padButtonUp(button);
    m.game.run(test::kFrame);
  };
  pad(platform::PadButton::DpadDown);
  ASSERT_EQ(ui.padFocus(), &m.widget<platform::Button>(std::string(kGrid) + "1")) << "the first press focuses";
  for (int i = 0; i < 4; ++i) pad(platform::PadButton::DpadRight);
  for (int i = 0; i < 3; ++i) pad(platform::PadButton::DpadDown);
  pad(platform::PadButton::DpadRight);  // nothing further right: the focus stays
  ASSERT_EQ(ui.padFocus(), &m.widget<platform::Button>(std::string(kGrid) + "20"));
  m.game.input->scripted().padButtonDown(platform::PadButton::A);
  m.game.run(test::kFrame);
  EXPECT_EQ(MainMenu::levelNumber, 20);
  EXPECT_TRUE(m.shown("Canvas/LoadingScreen"));
}

// The splash shows the menu's load as it goes: bar and percentage rise together (the full bar is
// drawn in the frame the menu goes live, which no one sees from outside it).
TEST(Splash, TheBarAndThePercentageFollowTheMenusLoad) {
  test::GameSceneWorld game(0, 0, 0, /*scene=*/0);
  ASSERT_TRUE(game.loaded);
  game.world->scenes().setBuildBudget(std::chrono::microseconds(200));
  platform::Ref<platform::Slider> bar(game.object("Canvas/Bar").getComponent<platform::Slider>());
  platform::Ref<platform::Text> percent(game.object("Canvas/Percent").getComponent<platform::Text>());
  std::vector<int> shown;
  game.runUntil(
      [&] {
        if (!bar || !percent) return true;  // the menu is live
        const int p = std::stoi(percent->text);
        EXPECT_EQ(percent->text, std::to_string(p) + "%");
        EXPECT_EQ(p, static_cast<int>(bar->value * 100.0f)) << "at " << percent->text;
        if (shown.empty() || shown.back() != p) shown.push_back(p);
        return false;
      },
      10);
  EXPECT_EQ(game.world->activeScene().name(), "menu");
  ASSERT_GE(shown.size(), 3u) << "0%, then the steps of the load";
  EXPECT_EQ(shown.front(), 0);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  // Up to the end of building its objects (two thirds of the bar): the menu has no work for the
  // loading thread after that (no navigation mesh), so it is ready in the frame its build ends.
  EXPECT_GE(shown.back(), 60);
}

std::vector<std::string> events(const platform::analytics::LocalAnalytics& sdk) {
  std::vector<std::string> names;
  std::ifstream log(sdk.file());
  for (std::string line; std::getline(log, line);) {
    names.push_back(line.substr(line.rfind('\t') + 1));
  }
  return names;
}

// Splash, then the menu after a second, then the way to career level 2 as a player clicks it.
TEST(MainMenu, FromTheSplashThroughTheMenuIntoTheGameWithItsEvents) {
  test::GameSceneWorld game(0, 0, 0, /*scene=*/0);
  ASSERT_TRUE(game.loaded);
  auto* sdk = game.world->service<platform::analytics::LocalAnalytics>();
  if (sdk == nullptr) sdk = &game.world->addService<platform::analytics::LocalAnalytics>(game.data.path(), game.world->settings());
  sdk->obtainDefaultInstance();
  game.world->service<platform::KeyValueStore>()->setInt("lvlunlock", 2);
  EXPECT_EQ(game.world->activeScene().name(), "splash");
  game.run(0.9);
  EXPECT_EQ(game.world->activeScene().name(), "splash") << "the splash shows for a second";
  game.runUntil([&] { return game.world->activeScene().name() == "menu"; }, 10);
  ASSERT_EQ(game.world->activeScene().name(), "menu");
  game.run(0.2);
  MainMenu& menu = *MainMenu::instance;
  menu.PlayButton();
  menu.nextButton();
  menu.CareerModeSel();
  menu.Select(2);
  game.runUntil([&] { return game.world->activeScene().name() == "game"; }, 30);
  ASSERT_EQ(game.world->activeScene().name(), "game");
  game.run(0.5);
  const std::string start(platform::analytics::AnalyticsSdk::kEventLevelStart);
  EXPECT_EQ(events(*sdk), (std::vector<std::string>{"PlayBtn_clicked", "OnSelectPlayer_clicked", "OnCareerMode_clicked",
                                                    start + "Level2"}));
}

}  // namespace
