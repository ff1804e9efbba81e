#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/GameManager.h"
#include "menu/CurrencyManager.h"
#include "menu/MainMenu.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"

namespace game::bot {

namespace {

constexpr const char* kClaw = "HUD/AbilityButtons/AttackButtons/ClawButton";
constexpr const char* kFire = "HUD/AbilityButtons/AttackButtons/FireButton";
constexpr const char* kEat = "HUD/AbilityButtons/EatButton";
constexpr double kEatingTakes = 5;     // seconds the creature stands still to eat
constexpr float kClawReach = 3.5f;     // metres to an animal's centre within which the claw lands (a bear's is far)
constexpr float kFireReach = 5.5f;     // metres within which fire reaches
constexpr float kClawArc = 30;         // degrees off the heading within which the claw lands
constexpr float kFireArc = 20;         // and the fire
constexpr float kCloseIn = 2.2f;       // metres the creature closes to before it strikes
constexpr double kChaseFor = 25;       // seconds of chasing one animal without a blow before giving it up
constexpr double kFleeFor = 20;        // seconds a flight from predators may take at most
constexpr double kLeaveOutran = 60;    // seconds an animal given up is left for others
constexpr float kKeepFocus = 6;        // metres: an animal fought this close stays the target
constexpr float kCompanionWait = 30;   // metres: a companion farther behind is waited for (it runs back past 20 m)
constexpr float kCompanionFetch = 45;  // metres: farther than this, the creature goes back for it (it stops following past 60 m)
// The companion stands still while within 20 m of the creature and runs back to within 10 m of
// it when farther: to bring it into home, the creature walks well past home's centre.
constexpr float kPastHome = 18;        // metres past home's centre the creature leads the companion
constexpr float kNearHome = 16;        // metres from home's centre where the leading through begins
constexpr double kLeadWait = 4;        // seconds to stand at each mark for the companion
constexpr double kLeadLegGiveUp = 12;  // seconds a leg to a mark may take: one behind a rock or a trunk is given up

}  // namespace

void Bot::steer(platform::World& world) {
  if (!result_.empty()) return;
  Sight sight = eyes_.look(world);
  if (!sight.playing) return;
  // The objective is read off the start panel and kept in mind once the panel is closed.
  if (sight.startPanel && !sight.objective.empty()) objective_ = sight.objective;
  sight.objective = objective_;
  if (!coinsAtStart_ && CurrencyManager::instance) {
    coinsAtStart_ = CurrencyManager::instance->GetCoins();
    startedAt_ = sight.now;
  }
  if (sight.timer) {
    // The countdown shows whole seconds, rounded down: its first reading is a second short.
    if (!allowed_) allowed_ = *sight.timer + 1;
    lastTimer_ = sight.timer;
  }
  task_ = sight.tutorial ? "the tutorial" : sight.freeMode ? "hunt for 20 minutes" : objective_;
  if (sight.ending != Ending::None) {
    finish(world, sight);
    return;
  }
  for (SeenAnimal& a : sight.animals) {
    const auto it = outran_.find(a.object);
    a.outran = it != outran_.end() && sight.now < it->second;
  }
  const Goal goal = planner_.plan(sight);
  watchChase(sight, goal);
  if (doing_ != goal.why) {
    doing_ = goal.why;
    if (!doing_.empty()) platform::log::info("bot: {}", doing_);
  }
  act(world, sight, goal);
}

void Bot::watchChase(const Sight& sight, const Goal& goal) {
  // An animal hunted, or a kill gone to for food (one the creature cannot get to, behind rocks or
  // trunks, is left like prey that outruns it).
  const bool pursuit = goal.kind == Goal::Kind::Hunt || (goal.kind == Goal::Kind::Reach && goal.animal != nullptr);
  const platform::GameObject* hunted = pursuit && goal.animal != nullptr ? goal.animal->object : nullptr;
  if (hunted != chased_) {
    chased_ = hunted;
    chaseSince_ = sight.now;
  }
  if (hunted != nullptr && sight.now - std::max(chaseSince_, lastStrike_) > kChaseFor) {
    outran_[hunted] = sight.now + kLeaveOutran;
    chased_ = nullptr;
  }
}

void Bot::act(platform::World& world, const Sight& sight, const Goal& goal) {
  if (sight.now < busyUntil_) {
    hands_.stop(world);
    return;
  }
  // A flight from predators goes on to its end, whatever comes into view on the way, for as long
  // as such a flight takes (its end may lie behind rocks or trunks the creature cannot pass).
  if (fleeing_ || goal.kind == Goal::Kind::Flee) {
    if (!fleeing_) {
      fleeTo_ = goal.point;
      fleeing_ = true;
      fleeSince_ = sight.now;
    }
    if (hands_.goTo(world, sight, fleeTo_, 3) || sight.now - fleeSince_ > kFleeFor) fleeing_ = false;
    return;
  }
  switch (goal.kind) {
    case Goal::Kind::Idle:
      hands_.stop(world);
      break;
    case Goal::Kind::Press:
      hands_.stop(world);
      if (sight.now - lastPress_ < kPressGap) break;
      // A land press goes through the steering, which then brings the creature down.
      if (goal.button == kFlyButton && sight.flying) {
        hands_.land(world, sight);
      } else {
        hands_.press(world, goal.button.c_str());
      }
      lastPress_ = sight.now;
      break;
    case Goal::Kind::Reach:
      hands_.goTo(world, sight, goal.point, goal.near, goal.mayFly);
      break;
    case Goal::Kind::Hunt: {
      // Stay on the animal already fought while it lives and is close: turning from one to
      // another of a pack lands no blow.
      glm::vec3 target = goal.point;
      const SeenAnimal* kept = nullptr;
      for (const SeenAnimal& a : sight.animals) {
        if (a.object == focus_ && a.alive && !a.spared) kept = &a;
      }
      if (kept != nullptr && goal.animal != nullptr && kept != goal.animal &&
          BotSteering::flatDistance(kept->position, sight.position) < kKeepFocus &&
          (goal.animal->name == kept->name || !mentions(sight.objective, goal.animal->name))) {
        target = kept->position;
      } else if (goal.animal != nullptr) {
        focus_ = goal.animal->object;
      }
      huntStep(world, sight, target);
      break;
    }
    case Goal::Kind::Burn:
      burnStep(world, sight, goal.point);
      break;
    case Goal::Kind::Lead:
      leadStep(world, sight, goal);
      break;
    case Goal::Kind::Flee:  // handled above
      break;
    case Goal::Kind::Eat:
      hands_.stop(world);
      if (hands_.press(world, kEat)) busyUntil_ = sight.now + kEatingTakes;
      break;
  }
}

void Bot::huntStep(platform::World& world, const Sight& sight, glm::vec3 target) {
  const float distance = BotSteering::flatDistance(sight.position, target);
  if (sight.flying || distance > kFireReach) {
    hands_.goTo(world, sight, target, kCloseIn);
    return;
  }
  const float error = std::abs(BotSteering::headingError(sight, target));
  hands_.face(world, sight, target, 0, distance > kCloseIn ? 0.5f : 0.0f);
  if (distance < kClawReach && error < kClawArc && sight.clawReady && hands_.press(world, kClaw)) lastStrike_ = sight.now;
  if (error < kFireArc && sight.fireReady && hands_.press(world, kFire)) lastStrike_ = sight.now;
}

void Bot::burnStep(platform::World& world, const Sight& sight, glm::vec3 bridge) {
  // Onto the bridge's end, then fire at its middle until it burns.
  if (sight.flying || BotSteering::flatDistance(sight.position, bridge) > 12) {
    hands_.goTo(world, sight, bridge, 11);
    return;
  }
  if (hands_.face(world, sight, bridge, 10) && sight.fireReady) hands_.press(world, kFire);
}

void Bot::leadStep(platform::World& world, const Sight& sight, const Goal& goal) {
  const float behind = BotSteering::flatDistance(sight.position, goal.companion);
  if (sight.flying) {
    hands_.land(world, sight);
    hands_.goTo(world, sight, goal.point, 1, false);
    return;
  }
  if (behind > kCompanionFetch) {
    atHome_ = false;
    hands_.goTo(world, sight, goal.companion, kCompanionWait * 0.5f, false);
    return;
  }
  const glm::vec3 home = goal.point;
  const float toHome = BotSteering::flatDistance(sight.position, home);
  if (!atHome_ && toHome > kNearHome) {
    if (behind > kCompanionWait) {
      hands_.stop(world);
    } else {
      hands_.goTo(world, sight, home, 1, false);
    }
    return;
  }
  // At home: walk through it to a mark well past its centre, away from the companion, so that
  // the companion coming after crosses into home; then back into home's middle, and again.
  if (!atHome_) {
    atHome_ = true;
    leadBeyond_ = true;
    leadWaitSince_ = -1;
    leadLegSince_ = sight.now;
    glm::vec2 away(home.x - goal.companion.x, home.z - goal.companion.z);
    leadAway_ = glm::length(away) > 0.5f ? glm::normalize(away) : glm::vec2(0, 1);
  }
  const glm::vec3 mark = leadBeyond_ ? home + glm::vec3(leadAway_.x, 0, leadAway_.y) * kPastHome : home;
  if (!hands_.goTo(world, sight, mark, 1, false)) {
    // A mark the creature cannot get to (held off by a rock or a trunk) would keep it outside
    // home for good: the other leg instead, and the next leg out goes a quarter turn round.
    if (sight.now - leadLegSince_ > kLeadLegGiveUp) {
      if (leadBeyond_) leadAway_ = glm::vec2(-leadAway_.y, leadAway_.x);
      leadBeyond_ = !leadBeyond_;
      leadWaitSince_ = -1;
      leadLegSince_ = sight.now;
    }
    return;
  }
  if (leadWaitSince_ < 0) leadWaitSince_ = sight.now;
  if (sight.now - leadWaitSince_ > kLeadWait) {
    leadBeyond_ = !leadBeyond_;
    leadWaitSince_ = -1;
    leadLegSince_ = sight.now;
    // The next leg out leads away from where the companion stands now.
    glm::vec2 away(home.x - goal.companion.x, home.z - goal.companion.z);
    if (glm::length(away) > 0.5f) leadAway_ = glm::normalize(away);
  }
}

void Bot::finish(platform::World& world, const Sight& sight) {
  hands_.stop(world);
  const bool freeMode = sight.freeMode;
  const int kills = GameManager::EnemyKilled;
  const int coins = CurrencyManager::instance && coinsAtStart_ ? CurrencyManager::instance->GetCoins() - *coinsAtStart_ : 0;
  const bool won = freeMode ? sight.ending == Ending::FreeEnded && sight.health > 0 && kills >= 1 : sight.ending == Ending::Won;
  // The countdown tells both times; a level without one (the tutorial) is timed by the clock.
  const float allowed = allowed_.value_or(0);
  const float needed = allowed_ ? allowed - lastTimer_.value_or(0) : static_cast<float>(sight.now - startedAt_);
  char line[512];
  std::snprintf(line, sizeof line, "bot result: %s %s in %.0f s of %.0f s; kills %d, coins %d, health %.0f of %.0f; task: %s",
                freeMode ? "free mode" : ("level " + std::to_string(MainMenu::levelNumber)).c_str(), won ? "won" : "lost",
                needed, allowed, kills, coins, std::max(0.0f, sight.health), sight.maxHealth, task_.c_str());
  result_ = line;
  won_ = won;
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace game::bot
