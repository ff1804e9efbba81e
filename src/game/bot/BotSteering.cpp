#include "game/bot/BotSteering.h"

#include <algorithm>
#include <cmath>

#include "game/RunRecord.h"
#include "game/bot/BotPerception.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/navigation/NavigationService.h"
#include "platform/ui/Widgets.h"

namespace game::bot {

namespace {

constexpr const char* kFlyButtonPath = "HUD/AbilityButtons/FlyButton";
constexpr const char* kJumpButton = "HUD/AbilityButtons/AttackButtons/JumpButton";
constexpr double kRouteEvery = 0.75;      // seconds between routes asked for to a moving target
constexpr float kCornerReached = 1.5f;    // metres: a route corner this close is passed
constexpr float kWalkTurnGain = 1.0f / 25; // joystick per degree of heading error on foot
constexpr float kFlyTurnGain = 1.0f / 45;  // in flight (turns twice as fast)
constexpr double kFlyPressGap = 1.5;      // seconds between fly-button presses (its cooldown)
constexpr float kLandWithin = 14;         // metres from the target at which the land command goes
constexpr double kProgressEvery = 2.5;    // seconds between progress checks while walking
constexpr float kProgressNeeded = 1.2f;   // metres the creature must make in that time

}  // namespace

float BotSteering::flatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

float BotSteering::headingError(const Sight& sight, glm::vec3 target) {
  const glm::vec2 to(target.x - sight.position.x, target.z - sight.position.z);
  const glm::vec3 f = sight.forward;
  return std::remainder(glm::degrees(std::atan2(to.x, -to.y) - std::atan2(f.x, -f.z)), 360.0f);
}

void BotSteering::axes(platform::World& world, float horizontal, float vertical) {
  auto* input = world.service<platform::InputService>();
  if (input == nullptr) return;
  input->setScriptedAxis("Mouse X", 0);
  input->setScriptedAxis("Horizontal", std::clamp(horizontal, -1.0f, 1.0f));
  input->setScriptedAxis("Vertical", std::clamp(vertical, -1.0f, 1.0f));
}

void BotSteering::stop(platform::World& world) { axes(world, 0, 0); }

bool BotSteering::press(platform::World& world, const char* path) {
  if (!buttonReady(world, path)) return false;
  return pressButton(world, path);
}

bool BotSteering::face(platform::World& world, const Sight& sight, glm::vec3 target, float tolerance, float creep) {
  const float error = headingError(sight, target);
  const float turn = std::clamp(error * kWalkTurnGain * 1.5f, -1.0f, 1.0f);
  axes(world, turn, std::abs(error) < 30 ? creep : 0);
  // A swipe the same way turns the creature as much again: a player turns quickly with both.
  if (auto* input = world.service<platform::InputService>()) input->setScriptedAxis("Mouse X", turn);
  return std::abs(error) <= tolerance;
}

bool BotSteering::land(platform::World& world, const Sight& sight) {
  if (!sight.flying) {
    landing_ = false;
    return false;
  }
  if (!landing_ && sight.now - flewAt_ > kFlyPressGap && press(world, kFlyButtonPath)) {
    landing_ = true;
    flewAt_ = sight.now;
  }
  return true;
}

glm::vec3 BotSteering::waypoint(platform::World& world, const Sight& sight, glm::vec3 target) {
  auto* nav = world.service<platform::NavigationService>();
  if (nav == nullptr || !nav->hasMesh()) return target;
  if (flatDistance(routeTo_, target) > 2.0f || sight.now - routeAt_ > kRouteEvery) {
    route_ = nav->findPath(sight.position, target);
    routeTo_ = target;
    routeAt_ = sight.now;
  }
  while (!route_.empty() && flatDistance(route_.front(), sight.position) < kCornerReached) route_.erase(route_.begin());
  // The route's end is the mesh point nearest the target; the last steps go straight at it.
  return route_.size() > 1 ? route_.front() : target;
}

bool BotSteering::stuck(const Sight& sight) {
  if (sight.now - progressSince_ < kProgressEvery) return false;
  const bool madeWay = flatDistance(progressAt_, sight.position) >= kProgressNeeded;
  progressAt_ = sight.position;
  progressSince_ = sight.now;
  stalls_ = madeWay ? 0 : stalls_ + 1;
  return stalls_ > 0;
}

bool BotSteering::goTo(platform::World& world, const Sight& sight, glm::vec3 target, float near, bool mayFly) {
  const float distance = flatDistance(sight.position, target);
  if (sight.flying) {
    // Airborne: glide at the slider's height, land short of the target, drift in while sinking.
    const float error = headingError(sight, target);
    if (!landing_ && distance < kLandWithin) land(world, sight);
    // Sinking, it keeps some way on: a landing on a ruin or a rock above the ground's volumes
    // does not end the flight, and the creature must walk off it.
    const float thrust = landing_ ? std::clamp(distance / 12.0f, 0.5f, 1.0f) : 1.0f;
    axes(world, error * kFlyTurnGain, std::abs(error) < 50 ? thrust : 0.0f);
    progressSince_ = sight.now;
    stalls_ = 0;
    return false;
  }
  landing_ = false;
  if (distance <= near) {
    stop(world);
    return true;
  }
  const bool stalled = stuck(sight);
  if (mayFly && sight.flyReady && sight.now - flewAt_ > kFlyPressGap &&
      (distance > kFlyBeyond || (stalled && stalls_ >= 2 && distance > kLandWithin + 4))) {
    if (press(world, kFlyButtonPath)) {
      flewAt_ = sight.now;
      stop(world);
      return false;
    }
  }
  if (stalled) press(world, kJumpButton);
  const glm::vec3 next = waypoint(world, sight, target);
  const float error = headingError(sight, next);
  // Slow down for sharp turns and for the last metres, so the creature does not circle.
  const float speed = std::abs(error) > 60 ? 0.15f : std::clamp(distance / 3.0f, 0.35f, 1.0f);
  axes(world, error * kWalkTurnGain, speed);
  return false;
}

}  // namespace game::bot
