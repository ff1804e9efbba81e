#pragma once
// The bot's hands on the controls: the joystick's axes ("Horizontal" turns, "Vertical" walks)
// and the HUD's buttons, exactly as a player uses them. It walks to a point along the navigation
// mesh, or, when the point is far, takes off, flies over the terrain at the flight slider's
// height and lands near it. A creature that stops making way (a slope, a rock) jumps, then
// takes to the air.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/bot/BotSight.h"

namespace platform {
class World;
}

namespace game::bot {

// The HUD's take-off / land button, pressed by the steering and by the bot's own plans.
inline constexpr const char* kFlyButton = "HUD/AbilityButtons/FlyButton";
// Seconds between the bot's presses of panels and menu buttons, as a player's taps.
inline constexpr double kPressGap = 0.6;

class BotSteering {
 public:
  // Moves one frame towards `target`; true once the creature stands (on foot) within `near`
  // metres of it, flat distance. `mayFly`: a far target is flown to.
  bool goTo(platform::World& world, const Sight& sight, glm::vec3 target, float near, bool mayFly = true);
  // Turns on the spot towards `target` (and creeps forward at `creep`, 0..1); true when facing
  // it within `tolerance` degrees.
  bool face(platform::World& world, const Sight& sight, glm::vec3 target, float tolerance = 12, float creep = 0);
  // Lets go of the joystick.
  void stop(platform::World& world);
  // Presses a HUD button by its object path, when it takes a press now.
  bool press(platform::World& world, const char* path);
  // Commands a landing when airborne; true while the creature is still in the air.
  bool land(platform::World& world, const Sight& sight);

  // Degrees from the creature's heading to `target`, positive to the right.
  [[nodiscard]] static float headingError(const Sight& sight, glm::vec3 target);
  [[nodiscard]] static float flatDistance(glm::vec3 a, glm::vec3 b);

  static constexpr float kFlyBeyond = 45;  // metres: farther targets are flown to

 private:
  void axes(platform::World& world, float horizontal, float vertical);
  // The point to walk at now: the next corner of the route to `target`.
  glm::vec3 waypoint(platform::World& world, const Sight& sight, glm::vec3 target);
  // Watches for a creature that makes no way while it walks; true when it is stuck.
  bool stuck(const Sight& sight);

  std::vector<glm::vec3> route_;  // corners from the last route asked for
  glm::vec3 routeTo_{1e9f};       // where that route leads
  double routeAt_ = -1e9;         // when it was asked for, seconds of play
  bool landing_ = false;          // the land command was given in this flight
  double flewAt_ = -1e9;          // last take-off or land press
  glm::vec3 progressAt_{1e9f};    // where the creature was at the last progress check
  double progressSince_ = 0;      // when it was there
  int stalls_ = 0;                // stuck checks failed in a row
};

}  // namespace game::bot
