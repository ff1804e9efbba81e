#pragma once
// The bot's task planner: from what it sees, the one thing to do now, as a player would choose
// it. Close the start panel; fend off a predator at close quarters; eat a kill when hurt; then
// the level's first task (a place the minimap marks, the bridge to burn, or the animals the
// objective asks for, a named one first), then the second (home, with the mate or the cub
// when one follows). The tutorial is led by its own panels, rings and checkpoints.

#include <string>

#include <glm/glm.hpp>

#include "game/bot/BotSight.h"

namespace game::bot {

struct Goal {
  enum class Kind {
    Idle,   // nothing to do now: stand
    Press,  // press `button`
    Reach,  // go to `point` (within `near` metres)
    Hunt,   // kill `animal` (at `point`)
    Burn,   // set the bridge at `point` on fire
    Lead,   // go home to `point` with the companion at `companion`
    Eat,    // eat the kill that lies here
    Flee,   // badly hurt among predators: fly off towards `point`
  };
  Kind kind = Kind::Idle;
  std::string button;  // object path of the button to press
  glm::vec3 point{0};
  float near = 2;
  bool mayFly = true;
  const SeenAnimal* animal = nullptr;  // points into the Sight it was planned from
  glm::vec3 companion{0};
  const char* why = "";  // a few words for the log
};

class BotPlanner {
 public:
  [[nodiscard]] Goal plan(const Sight& sight) const;

  // The animal the objective names (the longest name among the living that the text holds),
  // else the nearest living animal that may be hunted; null when none is in view.
  [[nodiscard]] static const SeenAnimal* prey(const Sight& sight);

 private:
  [[nodiscard]] Goal tutorial(const Sight& sight) const;
  [[nodiscard]] static const SeenAnimal* threat(const Sight& sight, float range);
  // The nearest prey (no predator) that may be hunted, within the range kills are gone back for.
  [[nodiscard]] static const SeenAnimal* meal(const Sight& sight);
  // The nearest carcass still to be eaten, within `range` metres; null when none.
  [[nodiscard]] static const SeenAnimal* carcass(const Sight& sight, float range);
  [[nodiscard]] static const SeenPlace* place(const Sight& sight, const std::string& tag);
};

// Whether `text` holds `word`, letter case aside.
[[nodiscard]] bool mentions(const std::string& text, const std::string& word);

}  // namespace game::bot
