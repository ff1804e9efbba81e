#pragma once
// The library of procedural clips a controller's states name: each clip is a pose as a
// function of its phase (0..1 through one cycle or one shot), shaped by the creature's style.
//
//   body, on foot   idle, walk, run, walk_back, turn_left, turn_right
//   body, airborne  jump, takeoff, fly, land
//   body, actions   claw1 (both claws), claw2 (right), claw3 (left), fire, eat, drink, death,
//                   roar, attack (an animal's bite, charge or pounce), alert
//   wings           wings_folded, wings_beat
//   props           still, door_open

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/Pose.h"

namespace platform {

// How a creature moves, from its rig description.
struct ClipStyle {
  bool biped = true;       // two legs (dinosaurs, birds) or four
  float stride = 26;       // leg swing of a walk, degrees each way
  bool hop = false;        // runs with both hind legs together (rabbits)
  float neckAngle = 35;    // rest angle of the neck above the body's line, degrees
};

class ProceduralClips {
 public:
  // Writes the clip's pose at phase into out (which is cleared first). False for a name the
  // library does not know; out is then the rest pose.
  static bool evaluate(std::string_view clip, float phase, const ClipStyle& style, Pose& out);
  [[nodiscard]] static std::vector<std::string> names();
};

}  // namespace platform
