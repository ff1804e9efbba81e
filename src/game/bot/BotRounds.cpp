#include "game/bot/BotRounds.h"

#include <algorithm>
#include <optional>
#include <string>

#include "game/RunRecord.h"
#include "game/bot/BotPerception.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game::bot {

namespace {

constexpr double kReadTheResult = 1.5;  // seconds at the end panel before pressing on

// The end panels' buttons that lead on, best first; one panel shows at a time. The last level
// won has no Next: its Home goes to the menu.
constexpr const char* kEndButtons[] = {
    "Levels/Level1/TutorialUI/TutorialCompletePanel/NextLevelButton",
    "HUD/LevelCompletePanel/NextLevelButton",
    "HUD/LevelFailedPanel/RestartButton",
    "HUD/FreeModeCompletePanel/HomeButton",
    "HUD/LevelCompletePanel/HomeButton",
    "Levels/Level1/TutorialUI/TutorialCompletePanel/HomeButton",
};

// The loading screens of the menu and of the game scene: while one shows, a press has started a
// load and the bot waits for the next scene, as a player would.
constexpr const char* kLoadingScreens[] = {"Canvas/LoadingScreen", "HUD/LoadingScreen"};

constexpr const char* kLevelGrid = "Canvas/LevelSelectionPanel/Grid";
// The menu's buttons on the way into a game, deepest first; one panel shows at a time, and Free
// mode takes no press while it is locked.
constexpr const char* kMenuButtons[] = {
    "Canvas/ModeSelectionPanel/FreeModeButton",
    "Canvas/ModeSelectionPanel/CareerButton",
    "Canvas/PlayerSelectionPanel/SelectButton",
    "Canvas/MainMenuPanel/PlayButton",
};

// The highest level button of the menu's grid that takes a press now, by its path.
std::optional<std::string> highestOpenLevel(platform::World& world) {
  const platform::GameObject* grid = world.find(kLevelGrid);
  if (grid == nullptr) return std::nullopt;
  for (size_t i = grid->childCount(); i-- > 0;) {
    const std::string path = std::string(kLevelGrid) + "/" + grid->child(i)->name();
    if (buttonReady(world, path.c_str())) return path;
  }
  return std::nullopt;
}

}  // namespace

BotRounds::BotRounds(int rounds, bool walkMenus) : rounds_(std::max(1, rounds)), walkMenus_(walkMenus) {}

void BotRounds::steer(platform::World& world) {
  if (played_ >= rounds_) return;
  const double now = world.time().unscaledTime;
  if (bot_ && bot_->result().empty()) {
    bot_->steer(world);
    if (bot_->result().empty()) return;
    ++played_;
    anyLost_ = anyLost_ || !bot_->won();
    endedAt_ = now;
    if (played_ >= rounds_) world.requestQuit(exitCode());
    return;
  }
  // A round begins once the game scene shows a creature and no end panel: the first one, or the
  // scene the last round's button led to (the ended round's panel stays up until then).
  const Sight sight = BotPerception().look(world);
  if (sight.playing && sight.ending == Ending::None) {
    bot_.emplace();
    bot_->steer(world);
    return;
  }
  if (bot_ || walkMenus_) playOn(world, now);
}

void BotRounds::playOn(platform::World& world, double now) {
  if (now - endedAt_ < kReadTheResult || now - lastPress_ < kPressGap) return;
  for (const char* path : kLoadingScreens) {
    const platform::GameObject* screen = world.find(path);
    if (screen != nullptr && screen->activeInHierarchy()) return;
  }
  std::optional<std::string> next;
  for (const char* path : kEndButtons) {
    if (!next && buttonReady(world, path)) next = path;
  }
  if (!next) next = highestOpenLevel(world);
  for (const char* path : kMenuButtons) {
    if (!next && buttonReady(world, path)) next = path;
  }
  if (!next) return;
  platform::log::info("bot: on to the next round: {}", *next);
  pressButton(world, *next);
  lastPress_ = now;
}

}  // namespace game::bot
