#pragma once
// --autoplay and --autoplay-rounds N: the bot's rounds in one process. Each round a fresh Bot
// plays the level (or free mode) to its end panel and prints its result line. While rounds are
// left, the bot then plays on through the game's own buttons, as a player would: the end panel's
// Next (a won level), Restart (a lost one) or Home (free mode, or the last level won), and from
// the menu Play, the creature's Select, then Free mode when it is open ("lvlunlock" 5 or more)
// or Career and the highest level open. Every one of these goes through a real scene change.
// After the last round it quits: exit code 0 when every round was won, Bot::kLostExit when any
// round was lost.
//
// Plain --autoplay is one round, started in the game scene; the menu is left alone.

#include <optional>

#include "game/bot/Bot.h"

namespace platform {
class World;
}

namespace game::bot {

class BotRounds {
 public:
  // `rounds` at least 1. `walkMenus`: the bot also walks the menu into a game, so the first
  // round may start from the splash or the menu.
  BotRounds(int rounds, bool walkMenus);

  // Called before each frame.
  void steer(platform::World& world);

  [[nodiscard]] int played() const { return played_; }
  // 0 while every round ended has been won, Bot::kLostExit once one was lost (also for a run
  // that --game-seconds ends before the last round).
  [[nodiscard]] int exitCode() const { return anyLost_ ? Bot::kLostExit : 0; }

 private:
  // Between rounds: presses the end panel's button, or the menu's next button on the way back.
  void playOn(platform::World& world, double now);

  int rounds_;
  bool walkMenus_;
  int played_ = 0;        // rounds ended, result lines printed
  bool anyLost_ = false;
  std::optional<Bot> bot_;  // the round under way, or the one that ended (until the next starts)
  double endedAt_ = -1e9;   // seconds of play when the last round ended
  double lastPress_ = -1e9; // at the last press between rounds
};

}  // namespace game::bot
