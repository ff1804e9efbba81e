#pragma once
// A scripted player read from a file: button presses and held axes at given seconds of play,
// for demos and screenshots (`--input-script`). Presses go through the buttons themselves, so a
// button that refuses presses (greyed out, cooling down) refuses them here too.
//
//   { "steps": [ { "at": 2.2, "press": "HUD/FreeModeObjectivePanel/OkButton" },
//                { "at": 2.3, "hold": "Vertical", "value": 0.5 },
//                { "at": 3.0, "press": "HUD/AbilityButtons/AttackButtons/FireButton" } ] }

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class World;
}  // namespace platform

namespace game {

class InputScript {
 public:
  struct Step {
    double at = 0;      // seconds of play (unscaled)
    std::string press;  // a button's object path from its scene root, or empty
    std::string hold;   // an axis name, or empty
    float value = 0;    // the held axis value
  };

  // Reads the file; throws std::runtime_error naming the file and the step at fault.
  static InputScript load(const std::filesystem::path& file);

  // Runs every step that has come due; call once before each frame.
  void play(platform::World& world);

 private:
  std::vector<Step> steps_;  // in time order
  size_t next_ = 0;
};

}  // namespace game
