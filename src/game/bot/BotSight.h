#pragma once
// What the bot sees in one frame, the way a player reads the screen: the HUD's panels, texts,
// ticks, bars and buttons, the minimap's markers of places, and the animals in view. It is a
// snapshot of plain values (and the objects seen, for the next look), filled by BotPerception
// and never written back into the game.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class GameObject;
}

namespace game::bot {

// How the level stands on the screen.
enum class Ending { None, Won, Lost, FreeEnded };

// A place the minimap marks: a task's place, home, the bridge, a tutorial checkpoint.
struct SeenPlace {
  std::string tag;     // the volume's tag ("FirstTrigger", "Home", "bridge", "FlyTrigger1", ...)
  glm::vec3 position;  // world metres
};

// An animal in view: alive ones to hunt or fend off, and carcasses to eat.
struct SeenAnimal {
  const platform::GameObject* object = nullptr;
  std::string name;    // the name over its health bar
  glm::vec3 position;  // world metres
  bool wild = false;   // a predator: it comes at the creature
  bool alive = true;   // false: a carcass (or a spared animal, which is left alone)
  bool spared = false; // pacified by the level: only wanders, never to be hunted
  bool food = false;   // a carcass that may still be eaten
  bool outran = false; // chased a while in vain (marked by the bot): other prey first
  bool inWater = false; // wading in deep water, where the creature does not follow
};

struct Sight {
  bool playing = false;  // the game scene is up with a creature in it
  double now = 0;        // seconds of play since the run began (unscaled)

  // ---- the creature ----
  glm::vec3 position{0};
  glm::vec3 forward{0, 0, -1};
  bool flying = false;   // the fly button shows its land picture
  float health = 0;      // the health bar, hit points
  float maxHealth = 1;
  float stamina = 0;     // the stamina bar, 0..1

  // ---- panels and texts ----
  bool freeMode = false;        // the run is free mode (the menu's choice)
  bool startPanel = false;      // the level's (or free mode's) objective panel waits for its OK
  std::string objective;        // the level's objective text, as the start panel showed it
  bool task1Done = false;       // the first task's tick shows
  bool task2Shown = false;      // the second task's button shows
  bool task2Done = false;
  std::optional<float> timer;   // the HUD countdown, seconds
  Ending ending = Ending::None;
  bool tutorial = false;        // the tutorial's panels lead this level
  std::string tutorialButton;   // the tutorial panel's button waiting for a press (path under its UI)
  std::string tutorialRing;     // the highlight ring shown around the next button ("JumpRing", ...)

  // ---- buttons that take a press now ----
  bool joystick = false;        // the movement joystick shows
  bool clawReady = false, fireReady = false, jumpReady = false, flyReady = false;
  bool eatOffered = false, drinkOffered = false;

  // ---- the world in view ----
  std::vector<SeenPlace> places;    // minimap markers of places, in the order they appeared
  std::vector<SeenAnimal> animals;  // every animal the minimap or the eye shows
  std::optional<glm::vec3> companion;  // the mate or the cub, once it follows
};

}  // namespace game::bot
