#pragma once
// --autoplay: the game played to its end by itself, through the same controls a player uses.
// Every frame it looks at the screen (BotPerception), picks the one thing to do now (BotPlanner)
// and works the joystick and the HUD's buttons to do it (BotSteering): close the start panel,
// fly and walk to the places the minimap marks, hunt with claw and fire, eat when hurt, burn
// the bridge, lead the mate or the cub home, follow the tutorial's steps, hunt out free mode's
// time. When an end panel shows, it prints one result line and stops:
//
//   bot result: level 2 won in 83 s of 240 s; kills 3, coins 412, health 80 of 100; task: Hunt 3 animals ...
//
// A level counts as won when its success panel shows; free mode when it ended by its time with
// at least one kill. One Bot plays one round; BotRounds starts one for each and quits the game.

#include <map>
#include <string>

#include "game/bot/BotPerception.h"
#include "game/bot/BotPlanner.h"
#include "game/bot/BotSteering.h"

namespace platform {
class GameObject;
class World;
}

namespace game::bot {

class Bot {
 public:
  static constexpr int kLostExit = 4;  // exit code of a level the bot did not win

  // Called before each frame.
  void steer(platform::World& world);

  // The result line once the level has ended; empty before.
  [[nodiscard]] const std::string& result() const { return result_; }
  // Whether the round that ended was won; false before it ends.
  [[nodiscard]] bool won() const { return won_; }

 private:
  // Gives up an animal chased too long without a blow (it outruns the creature).
  void watchChase(const Sight& sight, const Goal& goal);
  void act(platform::World& world, const Sight& sight, const Goal& goal);
  void huntStep(platform::World& world, const Sight& sight, glm::vec3 target);
  void burnStep(platform::World& world, const Sight& sight, glm::vec3 bridge);
  void leadStep(platform::World& world, const Sight& sight, const Goal& goal);
  void finish(platform::World& world, const Sight& sight);

  BotPerception eyes_;
  BotPlanner planner_;
  BotSteering hands_;
  std::string doing_;            // the last goal's words, logged when they change
  const platform::GameObject* focus_ = nullptr;   // the animal being fought
  const platform::GameObject* chased_ = nullptr;  // the animal hunted now, since chaseSince_
  double chaseSince_ = 0;
  double lastStrike_ = -1e9;     // seconds of play at the last claw or fire press
  std::map<const platform::GameObject*, double> outran_;  // animals given up, until when
  bool fleeing_ = false;         // flying off from predators to fleeTo_
  glm::vec3 fleeTo_{0};
  double fleeSince_ = 0;         // seconds of play when the flight began
  double busyUntil_ = 0;         // eating or another action that wants the creature still
  double lastPress_ = -1e9;      // at the last panel or button press
  bool atHome_ = false;          // leading: home reached, leading the companion through it
  bool leadBeyond_ = true;       // leading: aiming past home (true) or at its centre
  glm::vec2 leadAway_{0, 1};     // leading: the flat direction of the leg past home
  double leadWaitSince_ = -1;    // leading: when the creature began waiting at its mark
  double leadLegSince_ = -1;     // leading: when the creature set off for its mark
  std::optional<float> allowed_; // the countdown when the level began, seconds
  std::optional<int> coinsAtStart_;
  double startedAt_ = 0;         // seconds of play when the game scene first showed
  std::optional<float> lastTimer_;
  std::string objective_;        // the start panel's objective text
  std::string task_;             // the level's task in words, for the result line
  std::string result_;
  bool won_ = false;
};

}  // namespace game::bot
