// The HUD's cooldowns and pause, pressed like a player would.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "menu/MainMenu.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/SwipeArea.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/FPSCount.h"
#include "ui/GameUIManager.h"

namespace {

platform::Button& buttonAt(const test::GameSceneWorld& game, const std::string& path) {
  return *game.object(path).getComponent<platform::Button>();
}

TEST(Hud, PauseStopsTheFlyCooldownAndResumeGoesOnWhereItStopped) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);
  platform::Button& fly = buttonAt(game, "HUD/AbilityButtons/FlyButton");
  platform::GameObject& fill = game.object("HUD/AbilityButtons/FlyButton/FlyFillImg");
  ASSERT_TRUE(fly.press());
  EXPECT_FALSE(fly.interactable);
  EXPECT_FALSE(fly.press());  // a second press within the cooldown does nothing
  game.run(0.5);
  const float filled = fill.getComponent<platform::Image>()->fillAmount;
  EXPECT_NEAR(filled, 0.5f / 1.5f, 0.05f);

  ASSERT_TRUE(buttonAt(game, "HUD/PauseButton").press());
  EXPECT_EQ(game.world->time().timeScale, 0.0f);
  EXPECT_TRUE(game.object("HUD/PausePanel").activeSelf());
  game.run(3);
  EXPECT_FLOAT_EQ(fill.getComponent<platform::Image>()->fillAmount, filled);
  EXPECT_FALSE(fly.interactable);

  ASSERT_TRUE(buttonAt(game, "HUD/PausePanel/ResumeButton").press());
  EXPECT_EQ(game.world->time().timeScale, 1.0f);
  EXPECT_FALSE(game.object("HUD/PausePanel").activeSelf());
  game.run(0.9);
  EXPECT_FALSE(fly.interactable);
  game.run(0.2);
  EXPECT_TRUE(fly.interactable);
  EXPECT_FALSE(fill.activeSelf());
}

// The swipe area is in the controls' group, later in the HUD than the pause button and over
// it; a tap on the pause button still pauses, and a drag beside it still turns.
TEST(Hud, TheSwipeAreaLiesUnderTheButtonsItCovers) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);
  auto* ui = game.world->service<platform::UiService>();
  const platform::UiElement* pause = ui->find(game.object("HUD/PauseButton"));
  const platform::UiElement* swipe = ui->find(game.object("HUD/AbilityButtons/SwipeArea"));
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(swipe, nullptr);
  ASSERT_TRUE(swipe->screen.contains(pause->screen.center()));
  EXPECT_EQ(ui->handlerAt(pause->screen.center()), &buttonAt(game, "HUD/PauseButton"));
  EXPECT_EQ(ui->handlerAt(pause->screen.center() + glm::vec2(200, 0)),
            game.object("HUD/AbilityButtons/SwipeArea").getComponent<platform::SwipeArea>());
  game.input->scripted().tap(pause->screen.center());
  game.run(0.1);
  EXPECT_EQ(game.world->time().timeScale, 0.0f);
}

// Each action button greys out for its cooldown while its fill sweeps from empty to full.
TEST(Hud, ActionButtonCooldownsLastOneTwoAndFourSeconds) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);
  struct Case {
    const char* button;
    const char* fill;
    double seconds;
  };
  const Case cases[] = {
      {"ClawButton", "AttackFillImg", 1},
      {"JumpButton", "JumpFillImg", 2},
      {"FireButton", "FireFillImg", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string path = std::string("HUD/AbilityButtons/AttackButtons/") + c.button;
    platform::Button& button = buttonAt(game, path);
    platform::GameObject& fill = game.object(path + "/" + c.fill);
    ASSERT_TRUE(button.press());
    EXPECT_FALSE(button.interactable);
    EXPECT_TRUE(fill.activeSelf());
    game.run(c.seconds / 2);
    EXPECT_NEAR(fill.getComponent<platform::Image>()->fillAmount, 0.5f, 0.05f);
    game.run(c.seconds / 2 - 0.05);
    EXPECT_FALSE(button.interactable);
    game.run(0.1);
    EXPECT_TRUE(button.interactable);
    EXPECT_FALSE(fill.activeSelf());
  }
}

TEST(Hud, PickedUpCoinsAddUpAndTheLabelGoesTwoSecondsAfterTheFirst) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  GameUIManager& ui = *GameUIManager::Instance;
  ui.PicUpCoinsAdded();
  EXPECT_EQ(ui.cointext->text, "Coin+ 25");
  game.run(1);
  ui.PicUpCoinsAdded();
  EXPECT_EQ(ui.PickedCoins, 50);
  game.run(1.05);
  EXPECT_FALSE(ui.Cointextcontainer->activeSelf());
}

}  // namespace

namespace {

// Home from the pause panel: time runs again, the loading screen shows and the menu loads.
TEST(Hud, HomeFromThePausePanelLoadsTheMenuWithTimeRunning) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);
  ASSERT_TRUE(buttonAt(game, "HUD/PauseButton").press());
  ASSERT_TRUE(buttonAt(game, "HUD/PausePanel/HomeButton").press());
  EXPECT_EQ(game.world->time().timeScale, 1.0f);
  EXPECT_EQ(GameUIManager::Instance->SceneToLoad, 1);
  EXPECT_TRUE(game.object("HUD/LoadingScreen").activeSelf());
  game.runUntil([&] { return game.world->activeScene().name() == "menu"; }, 10);
  EXPECT_EQ(game.world->activeScene().name(), "menu");
}

}  // namespace

namespace {

// Free mode has no level objective: the first task button shows its panel with the text it had.
TEST(Hud, TheObjectiveMessageWithoutALevelKeepsThePanelText) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.1);
  ASSERT_FALSE(LevelObjectivesChecker::Instance);
  GameUIManager& ui = *GameUIManager::Instance;
  ui.TaskdetailsText->text = "Hunt freely";
  ui.OnTask1ButtonClick();
  EXPECT_TRUE(ui.TaskDetailPanel->activeSelf());
  EXPECT_EQ(ui.TaskdetailsText->text, "Hunt freely");
  game.run(2.05);
  EXPECT_FALSE(ui.TaskDetailPanel->activeSelf());
}

// The level-start event goes out on every load of the game scene; next logs the level just won
// and loads the one after it.
TEST(Hud, LevelStartAndNextEventsNameTheirLevels) {
  test::GameSceneWorld game(0, 3, 0);
  ASSERT_TRUE(game.loaded);
  auto& sdk = *game.world->service<platform::analytics::LocalAnalytics>();
  sdk.obtainDefaultInstance();
  game.run(0.5);
  GameUIManager::Instance->NextButton();
  EXPECT_EQ(MainMenu::levelNumber, 4);
  const auto load = game.world->scenes().currentLoad();
  ASSERT_TRUE(load);
  game.runUntil([&] { return load->isDone() || load->failed(); }, 10);
  ASSERT_TRUE(load->isDone());
  game.run(0.5);
  std::vector<std::string> names;
  std::ifstream log(sdk.file());
  for (std::string line; std::getline(log, line);) names.push_back(line.substr(line.rfind('\t') + 1));
  const std::string start(platform::analytics::AnalyticsSdk::kEventLevelStart);
  EXPECT_EQ(names, (std::vector<std::string>{start + "Level3", "LevelComplete_NextBtnLevel3", start + "Level4"}));
}

}  // namespace

namespace {

// The frame-rate label shows the last frame's rate, written on physics steps: while paused it
// keeps its last text although the rate goes on being measured.
TEST(Hud, TheFrameRateLabelShowsTheLastFrameAndHoldsWhilePaused) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  for (int i = 0; i < 10; ++i) game.world->runFrame(0.02);
  FPSCount& fps = *game.object("HUD/FPS").getComponent<FPSCount>();
  EXPECT_EQ(fps.avgFrameRate, 50);
  EXPECT_EQ(fps.FPS->text, "50 FPS");
  game.world->time().timeScale = 0;
  for (int i = 0; i < 10; ++i) game.world->runFrame(0.04);
  EXPECT_EQ(fps.avgFrameRate, 25);
  EXPECT_EQ(fps.FPS->text, "50 FPS");
}

}  // namespace
