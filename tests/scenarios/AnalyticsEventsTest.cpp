// The analytics events of the real scenes, played as a player clicks: the start-up from the
// splash scene, the way from the menu through level 2 into level 3 and the exact log it leaves,
// each menu button's event, a creature bought under its card's default name, and the ends that
// log nothing but a restart. (The tutorial's events: TutorialTest; the log itself:
// LocalAnalyticsTest.)

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AnalyticsInit.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "game/RunRecord.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "level/TimeManager.h"
#include "menu/MainMenu.h"
#include "menu/PlayerStatus.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/save/KeyValueStore.h"
#include "scenarios/GameSceneWorld.h"
#include "support/TempDir.h"
#include "ui/GameUIManager.h"

namespace {

using platform::analytics::AnalyticsSdk;
using platform::analytics::LocalAnalytics;

const std::string kLevelStart(AnalyticsSdk::kEventLevelStart);
const std::string kLevelEnd(AnalyticsSdk::kEventLevelEnd);

// The event names in the log file, in the order they were written.
std::vector<std::string> logged(const LocalAnalytics& sdk) {
  std::vector<std::string> names;
  std::ifstream log(sdk.file());
  for (std::string line; std::getline(log, line);) names.push_back(line.substr(line.rfind('\t') + 1));
  return names;
}

// A copy of the game's content whose content/settings.json the test changes.
struct ChangedSettings : test::TempDir {
  template <class F>
  explicit ChangedSettings(F change) {
    std::filesystem::copy(EMBERWING_CONTENT_DIR, path(), std::filesystem::copy_options::recursive);
    nlohmann::json settings = nlohmann::json::parse(test::readFile(path() / "settings.json"));
    change(settings);
    write("settings.json", settings.dump(1));
  }
};

// The game as a player clicks through it. Adverts serve nothing, so no full-screen advert
// stands between a press and the next (they have their own tests; no event depends on them).
struct Played : test::GameSceneWorld {
  explicit Played(int mode, int level, int scene, const std::filesystem::path& content = EMBERWING_CONTENT_DIR)
      : test::GameSceneWorld(game::StartChoice{.mode = mode, .level = level, .creature = 0}, scene, content) {
    EXPECT_TRUE(loaded);
    auto* network = world->service<platform::ads::LocalAdNetwork>();
    platform::ads::AdBehaviour none = network->behaviour();
    none.serveNothing = true;
    network->setBehaviour(none);
  }
  [[nodiscard]] LocalAnalytics& sdk() const { return *world->service<LocalAnalytics>(); }
  [[nodiscard]] platform::KeyValueStore& saved() const { return *world->service<platform::KeyValueStore>(); }
  [[nodiscard]] bool live(const std::string& scene) const { return world->activeScene().name() == scene; }
  [[nodiscard]] bool shown(const std::string& path) const { return object(path).activeInHierarchy(); }
  // A click on the button at this path (through the button, as --press does), then a moment.
  void press(const std::string& path) {
    EXPECT_TRUE(game::pressButton(*world, path)) << path;
    run(0.3);
  }
  // The SDK made ready as the splash's start-up makes it, for runs that begin after the splash.
  void ready() { sdk().obtainDefaultInstance(); }
  // The game scene has loaded and its interface has started.
  void untilGameStarted(double limit = 20) {
    runUntil([&] { return live("game") && GameUIManager::Instance && LevelObjectivesChecker::Instance; }, limit);
    ASSERT_TRUE(live("game"));
    run(0.2);
  }
};

// The splash scene starts the SDK: the dependency check answers on the SDK's thread, the SDK is
// ready and says so; what was logged before that is written first, in order.
TEST(AnalyticsInit, TheSplashStartsTheSdkAndEarlierEventsAreKept) {
  platform::log::ScopedCapture log;
  Played game(0, 1, game::kSplashScene);
  EXPECT_FALSE(game.sdk().ready());
  game.sdk().logEvent("early");
  // The answer comes after the check's delay of real time; frames run meanwhile. The SDK's
  // thread makes it ready, then writes the line: wait for both.
  game.runUntil([&] { return game.sdk().ready() && log->contains(AnalyticsInit::kInitialisedLine); }, 600);
  ASSERT_TRUE(game.sdk().ready());
  game.sdk().logEvent("later");
  EXPECT_TRUE(log->contains(AnalyticsInit::kInitialisedLine));
  EXPECT_EQ(logged(game.sdk()), (std::vector<std::string>{"early", "later"}));
}

// A device without the SDK's dependencies: one error line with the status's name; the SDK never
// gets ready, yet nothing logged is lost (it is written when the game ends).
TEST(AnalyticsInit, UnresolvedDependenciesLogTheStatusAndEventsAreStillRecorded) {
  const ChangedSettings content([](nlohmann::json& settings) {
    settings["analytics"]["dependencyStatus"] = "UnavailableMissing";
    settings["analytics"]["checkDelay"] = 0;
  });
  platform::log::ScopedCapture log;
  Played game(0, 1, game::kSplashScene, content.path());
  const std::string unresolved = std::string(AnalyticsInit::kUnresolvedLine) + "UnavailableMissing";
  game.runUntil([&] { return log->contains(unresolved); }, 600);
  EXPECT_TRUE(log->contains(unresolved));
  EXPECT_FALSE(log->contains(AnalyticsInit::kInitialisedLine));
  EXPECT_FALSE(game.sdk().ready());
  game.sdk().logEvent("PlayBtn_clicked");
  const std::filesystem::path file = game.sdk().file();
  EXPECT_FALSE(std::filesystem::exists(file)) << "kept in memory while the SDK is not ready";
  game.world.reset();  // the game ends
  std::ifstream written(file);
  std::string line;
  ASSERT_TRUE(std::getline(written, line));
  EXPECT_EQ(line.substr(line.rfind('\t') + 1), "PlayBtn_clicked");
}

// The way of a player from the splash into level 3: play, confirm the creature, career, level
// 2, its three kills, next, and level 3 starting. The log holds exactly these events, in order.
TEST(AnalyticsPath, FromThePlayButtonThroughLevelTwoIntoLevelThree) {
  Played game(0, 1, game::kSplashScene);
  game.saved().setInt("lvlunlock", 2);
  game.runUntil([&] { return game.live("menu"); }, 10);
  ASSERT_TRUE(game.live("menu"));
  game.run(0.2);
  game.press("Canvas/ChangenameBox/Window/CloseButton");  // a fresh install asks for a name first
  game.press("Canvas/MainMenuPanel/PlayButton");
  game.press("Canvas/PlayerSelectionPanel/SelectButton");
  game.press("Canvas/ModeSelectionPanel/CareerButton");
  game.press("Canvas/LevelSelectionPanel/Grid/Level2");
  game.untilGameStarted();
  ASSERT_EQ(MainMenu::levelNumber, 2);
  game.press("HUD/StartObjectivePanel/OkButton");

  // The hunt: three animals brought down by the creature's blows, as its hit volume deals them.
  platform::GameObject* creature = &BlendTreeController::Instance->gameObject();
  for (const char* animal : {"Goat0", "Goat1", "Deer3"}) {
    platform::GameObject* prey = LevelObjectivesChecker::Instance->Enemies->findChild(animal);
    ASSERT_NE(prey, nullptr) << animal;
    auto* health = prey->getComponent<Tamsu_Health>();
    health->ApplyDamage(health->MaxHitPoints, creature);
    game.run(0.5);
  }
  game.runUntil([&] { return game.shown("HUD/LevelCompletePanel/NextLevelButton"); }, 20);
  ASSERT_TRUE(game.shown("HUD/LevelCompletePanel/NextLevelButton"));
  game.press("HUD/LevelCompletePanel/NextLevelButton");
  game.runUntil([] { return LevelObjectivesChecker::Instance &&
                            LevelObjectivesChecker::Instance->gameObject().name() == "Level3"; }, 20);
  game.untilGameStarted();
  game.run(1);

  // The splash's start-up makes the SDK ready once its check answers (real time, on its thread).
  game.runUntil([&] { return game.sdk().ready(); }, 600);
  ASSERT_TRUE(game.sdk().ready());
  EXPECT_EQ(logged(game.sdk()),
            (std::vector<std::string>{"PlayBtn_clicked", "OnSelectPlayer_clicked", "OnCareerMode_clicked",
                                      kLevelStart + "Level2", kLevelEnd + "Level2", "LevelComplete_NextBtnLevel2",
                                      kLevelStart + "Level3"}));
}

// A creature whose card gives no name keeps the cards' default, and buying it with coins logs
// that name with its index.
TEST(AnalyticsPath, BuyingACreatureUnderTheDefaultNameLogsThatName) {
  test::TempDir scenes;
  nlohmann::json menu = nlohmann::json::parse(test::readFile(std::filesystem::path(EMBERWING_CONTENT_DIR) / "scenes/menu.scene.json"));
  int cleared = 0;
  // Thornhide, creature 2, is sold for coins; its card loses its name.
  std::function<void(nlohmann::json&)> clearName = [&](nlohmann::json& objects) {
    for (auto& o : objects) {
      if (o.contains("components")) {
        for (auto& c : o["components"]) {
          if (c.value("type", "") == "PlayerStatus" && c.value("DinoName", "") == "Thornhide") {
            c.erase("DinoName");
            ++cleared;
          }
        }
      }
      if (o.contains("children")) clearName(o["children"]);
    }
  };
  clearName(menu["objects"]);
  ASSERT_EQ(cleared, 1);
  const auto file = scenes.write("menu.scene.json", menu.dump(1));

  Played game(0, 1, game::kMenuScene);
  ASSERT_TRUE(game.world->scenes().loadSceneFile(file));
  game.ready();
  game.saved().setInt("Coins", 5000);
  game.run(0.2);
  game.press("Canvas/ChangenameBox/Window/CloseButton");
  game.press("Canvas/MainMenuPanel/PlayButton");
  game.press("Canvas/PlayerSelectionPanel/NextButton");  // Frostfang
  game.press("Canvas/PlayerSelectionPanel/NextButton");  // creature 2
  game.press("Canvas/PlayerSelectionPanel/Unlock/BuyButton");
  game.press("Canvas/PlayerSelectionPanel/ConformPanel/Window/ConfirmButton");
  EXPECT_EQ(game.saved().getInt("Cars2"), 1);
  const std::string unlock = "DinoUnlocked" + std::string(PlayerStatus::kDefaultName) + "2";
  EXPECT_EQ(unlock, "DinoUnlockedDinosaur2");
  EXPECT_EQ(logged(game.sdk()), (std::vector<std::string>{"PlayBtn_clicked", unlock}));
}

// Every other button of the menu that the events name logs its event when pressed; those that
// have none log nothing. The store links lead nowhere here (refused addresses), as a test
// must not start the system's opener.
TEST(AnalyticsPath, EachMenuButtonLogsItsEvent) {
  const ChangedSettings content([](nlohmann::json& settings) {
    for (const char* page : {"gamePage", "developerPage", "otherGamePage", "privacyPage"}) settings["store"][page] = "nowhere";
  });
  Played game(0, 1, game::kMenuScene, content.path());
  game.ready();
  game.saved().setInt("lvlunlock", 5);  // free mode is open
  game.run(0.2);
  struct Press {
    const char* path;
    const char* event;  // nullptr: none
  };
  std::vector<std::string> expected;
  for (const Press p : {Press{"Canvas/ChangenameBox/Window/CloseButton", nullptr},
                        Press{"Canvas/MainMenuPanel/Profile", "AvatarPanelBtn_clicked"},
                        Press{"Canvas/AvatarPanel/Window/CloseButton", nullptr},
                        Press{"Canvas/MainMenuPanel/PrizeWheelButton", "SpinPanel_clicked"},
                        Press{"PrizeWheel/SpinPanel/Card/CloseButton", nullptr},
                        Press{"Canvas/MainMenuPanel/RateButton", "RateUs_clicked"},
                        Press{"Canvas/MainMenuPanel/MoreGamesButton", "MoreGames_clicked"},
                        Press{"Canvas/MainMenuPanel/OtherGameButton", "VelqarAd_clicked"},
                        Press{"Canvas/MainMenuPanel/PrivacyButton", nullptr},
                        Press{"Canvas/MainMenuPanel/PlayButton", "PlayBtn_clicked"},
                        Press{"Canvas/PlayerSelectionPanel/NextButton", nullptr},
                        Press{"Canvas/PlayerSelectionPanel/PreviousButton", nullptr},
                        Press{"Canvas/PlayerSelectionPanel/SelectButton", "OnSelectPlayer_clicked"}}) {
    game.press(p.path);
    if (p.event != nullptr) expected.emplace_back(p.event);
    EXPECT_EQ(logged(game.sdk()), expected) << "after " << p.path;
  }
  // Free mode is logged as it is chosen, before the game scene loads (and logs its start).
  ASSERT_TRUE(game::pressButton(*game.world, "Canvas/ModeSelectionPanel/FreeModeButton"));
  expected.emplace_back("FreeMode_clicked");
  EXPECT_EQ(logged(game.sdk()), expected);
}

// A career level lost (time out, or the creature killed) and free mode's end (either way) run
// their end sequences to their panels and log nothing after the level's start. The career level
// lost by time is restarted from its panel: the restart is logged with its level, the level
// starts again, and is then lost by the creature's death.
TEST(AnalyticsPath, FailedLevelsAndTheEndOfFreeModeLogNothing) {
  struct Ending {
    bool killed;  // else the time runs out
    const char* panel;
  };
  const auto end = [](Played& game, const Ending e) {
    if (e.killed) {
      auto* health = BlendTreeController::Instance->gameObject().getComponent<Tamsu_Health>();
      ASSERT_NE(health, nullptr);
      health->ApplyDamage(health->MaxHitPoints, nullptr);
    } else {
      TimeManager::TotalTime = 1.5f;
    }
    game.runUntil([&] { return game.shown(e.panel); }, 20);
    ASSERT_TRUE(game.shown(e.panel));
    game.run(1);
  };
  const std::string start2 = kLevelStart + "Level2";
  {
    SCOPED_TRACE("career");
    Played game(0, 2, game::kGameScene);
    game.ready();
    game.untilGameStarted();
    game.press("HUD/StartObjectivePanel/OkButton");
    end(game, {false, "HUD/LevelFailedPanel"});
    EXPECT_EQ(logged(game.sdk()), std::vector<std::string>{start2});
    game.press("HUD/LevelFailedPanel/RestartButton");
    game.runUntil([&] { return logged(game.sdk()).size() == 3; }, 20);
    game.untilGameStarted();
    game.press("HUD/StartObjectivePanel/OkButton");
    end(game, {true, "HUD/LevelFailedPanel"});
    EXPECT_EQ(logged(game.sdk()), (std::vector<std::string>{start2, "Level_RestartBtnLevel2", start2}));
  }
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "free mode, killed" : "free mode, time out");
    Played game(1, 2, game::kGameScene);
    game.ready();
    game.untilGameStarted();
    game.press("HUD/FreeModeObjectivePanel/OkButton");
    end(game, {killed, "HUD/FreeModeCompletePanel"});
    EXPECT_EQ(logged(game.sdk()), std::vector<std::string>{start2}) << "free mode names the last career level chosen";
  }
}

}  // namespace
