#include "game/bot/BotPlanner.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "game/bot/BotSteering.h"

namespace game::bot {

namespace {

constexpr float kPredatorDetour = 400;  // metres a predator counts as farther than prey when choosing
constexpr float kThreatRange = 10;        // metres: a predator this close is fought first
constexpr float kEatBelow = 0.7f;         // eat a kill at hand when health is below this share of full
constexpr float kHealBelow = 0.6f;        // go to a kill to eat it when below this
constexpr float kFleeBelow = 0.35f;       // fly off from predators when below this
constexpr float kFleeDistance = 90;       // metres flown off
constexpr float kSafeRange = 18;          // metres: no predator this close before going to eat
constexpr float kCarcassRange = 150;      // metres: kills farther than this are not gone back for
constexpr glm::vec3 kLookout{0, 0, 60};  // where to look for animals when none is in view
constexpr const char* kTutorialUi = "Levels/Level1/TutorialUI/";

Goal press(std::string button, const char* why) {
  Goal g;
  g.kind = Goal::Kind::Press;
  g.button = std::move(button);
  g.why = why;
  return g;
}

Goal reach(glm::vec3 point, float near, const char* why, bool mayFly = true) {
  Goal g;
  g.kind = Goal::Kind::Reach;
  g.point = point;
  g.near = near;
  g.mayFly = mayFly;
  g.why = why;
  return g;
}

Goal hunt(const SeenAnimal& animal, const char* why) {
  Goal g;
  g.kind = Goal::Kind::Hunt;
  g.animal = &animal;
  g.point = animal.position;
  g.why = why;
  return g;
}

}  // namespace

bool mentions(const std::string& text, const std::string& word) {
  if (word.empty()) return false;
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  return lower(text).find(lower(word)) != std::string::npos;
}

const SeenAnimal* BotPlanner::prey(const Sight& sight) {
  const SeenAnimal* named = nullptr;
  const SeenAnimal* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::max();
  for (const SeenAnimal& a : sight.animals) {
    if (!a.alive || a.spared) continue;
    // A name that stands for a whole kind ("Wolf" in "the Alpha Wolf") is no name of one
    // animal: only the longest name the text holds picks a target.
    if (mentions(sight.objective, a.name) && (named == nullptr || a.name.size() > named->name.size())) named = &a;
    // Prey before predators: the easy kills come first and leave food for the hard fights; an
    // animal that outran the creature, or wades in deep water, comes after both.
    const float d = BotSteering::flatDistance(a.position, sight.position) + (a.wild ? kPredatorDetour : 0.0f) +
                    (a.outran || a.inWater ? 2 * kPredatorDetour : 0.0f);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = &a;
    }
  }
  return named != nullptr ? named : nearest;
}

const SeenAnimal* BotPlanner::threat(const Sight& sight, float range) {
  const SeenAnimal* closest = nullptr;
  float best = range;
  for (const SeenAnimal& a : sight.animals) {
    if (!a.alive || a.spared || !a.wild) continue;
    const float d = BotSteering::flatDistance(a.position, sight.position);
    if (d < best) {
      best = d;
      closest = &a;
    }
  }
  return closest;
}

const SeenAnimal* BotPlanner::meal(const Sight& sight) {
  const SeenAnimal* closest = nullptr;
  float best = kCarcassRange;
  for (const SeenAnimal& a : sight.animals) {
    if (!a.alive || a.spared || a.wild || a.outran || a.inWater) continue;
    const float d = BotSteering::flatDistance(a.position, sight.position);
    if (d < best) {
      best = d;
      closest = &a;
    }
  }
  return closest;
}

const SeenAnimal* BotPlanner::carcass(const Sight& sight, float range) {
  const SeenAnimal* closest = nullptr;
  float best = range;
  for (const SeenAnimal& a : sight.animals) {
    if (!a.food) continue;
    const float d = BotSteering::flatDistance(a.position, sight.position);
    if (d < best) {
      best = d;
      closest = &a;
    }
  }
  return closest;
}

const SeenPlace* BotPlanner::place(const Sight& sight, const std::string& tag) {
  // The newest marker of the kind: the task's own place, not the cave's standing marker.
  for (auto p = sight.places.rbegin(); p != sight.places.rend(); ++p) {
    if (p->tag == tag) return &*p;
  }
  return nullptr;
}

Goal BotPlanner::plan(const Sight& sight) const {
  if (!sight.playing || sight.ending != Ending::None) return {};
  if (sight.tutorial) return tutorial(sight);
  if (sight.startPanel) {
    return press(sight.freeMode ? "HUD/FreeModeObjectivePanel/OkButton" : "HUD/StartObjectivePanel/OkButton",
                 "close the start panel");
  }
  if (!sight.joystick) return {};  // the controls are away (the bridge burning, the end)
  const float health = sight.health / sight.maxHealth;
  if (const SeenAnimal* a = threat(sight, kThreatRange); a != nullptr && !sight.flying) {
    // Flight only helps where there is food to heal on: a kill lying about, or prey to make one.
    const bool foodToBe = carcass(sight, kCarcassRange) != nullptr || meal(sight) != nullptr;
    if (health < kFleeBelow && foodToBe) {
      // Away from the predator, far enough that it gives up the chase.
      glm::vec2 away(sight.position.x - a->position.x, sight.position.z - a->position.z);
      away = glm::length(away) > 0.1f ? glm::normalize(away) : glm::vec2(0, 1);
      Goal g;
      g.kind = Goal::Kind::Flee;
      g.point = sight.position + glm::vec3(away.x, 0, away.y) * kFleeDistance;
      g.why = "flee to heal";
      return g;
    }
    return hunt(*a, "fend off");
  }
  if (sight.eatOffered && health < kEatBelow) {
    Goal g;
    g.kind = Goal::Kind::Eat;
    g.why = "eat";
    return g;
  }
  if (health < kHealBelow && threat(sight, kSafeRange) == nullptr) {
    if (const SeenAnimal* food = carcass(sight, kCarcassRange)) return reach(food->position, 0.8f, "go to a kill to eat");
    if (const SeenAnimal* a = meal(sight)) return hunt(*a, "hunt prey to eat");
  }
  if (sight.drinkOffered && sight.stamina < 0.3f) return press("HUD/AbilityButtons/DrinkButton", "drink");

  const bool freeMode = sight.freeMode;
  if (!freeMode && !sight.task1Done) {
    if (const SeenPlace* p = place(sight, "FirstTrigger")) return reach(p->position, 1.5f, "reach the place");
    if (const SeenPlace* p = place(sight, "bridge"); p != nullptr && mentions(sight.objective, "bridge")) {
      Goal g;
      g.kind = Goal::Kind::Burn;
      g.point = p->position;
      g.why = "burn the bridge";
      return g;
    }
  }
  const bool hunting = freeMode || mentions(sight.objective, "hunt") || mentions(sight.objective, "kill");
  if (!sight.task1Done) {
    if (!hunting) return {};  // the first task's place shows in a moment
    if (const SeenAnimal* a = prey(sight)) return hunt(*a, "hunt");
    return reach(kLookout, 3, "look for animals");
  }
  if (const SeenPlace* home = place(sight, "Home")) {
    if (sight.companion) {
      Goal g;
      g.kind = Goal::Kind::Lead;
      g.point = home->position;
      g.companion = *sight.companion;
      g.why = "lead the companion home";
      return g;
    }
    if (mentions(sight.objective, "mate") || mentions(sight.objective, "cub")) return {};  // it joins in a moment
    return reach(home->position, 1.5f, "go home");
  }
  return {};
}

Goal BotPlanner::tutorial(const Sight& sight) const {
  // The panel buttons first, in the order the tutorial shows them.
  if (!sight.tutorialButton.empty()) return press(kTutorialUi + sight.tutorialButton, "follow the tutorial");
  if (sight.eatOffered) {
    Goal g;
    g.kind = Goal::Kind::Eat;
    g.why = "eat the goat";
    return g;
  }
  if (sight.jumpReady && sight.tutorialRing == "JumpRing") return press("HUD/AbilityButtons/AttackButtons/JumpButton", "jump");
  if (sight.flyReady && sight.tutorialRing == "FlyRing") return press("HUD/AbilityButtons/FlyButton", "fly");
  for (const SeenAnimal& a : sight.animals) {
    if (a.alive) return hunt(a, "hunt the goat");
  }
  // The tutorial's own checkpoints (the cave's standing marker is no step of it).
  for (const SeenPlace& p : sight.places) {
    if (p.tag.starts_with("Tutorial") || p.tag.starts_with("FlyTrigger")) return reach(p.position, 1.5f, "checkpoint", false);
  }
  return {};
}

}  // namespace game::bot
