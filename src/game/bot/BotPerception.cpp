/*
 * Turns the current state of the game world into one Sight, the snapshot that BotPlanner turns
 * into a goal. A look first makes sure that a creature is active in this world and stops early if
 * not, then reads the body, the panels and texts, the buttons, the marked places and the animals.
 * HUD objects are found by path on each look, and a missing one reads as not shown, not ready or
 * empty text. BotRounds also uses look to tell when a round can begin, and buttonReady to choose
 * its next press.
 */
#include "game/bot/BotPerception.h"

#include <cstdio>

#include "animals/EnemyAI.h"
#include "animals/LionesFollow.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameTutorial.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MiniMapItem.h"
#include "platform/save/KeyValueStore.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace game::bot {

namespace {

// The tags of the volumes whose markers stand for places to go.
constexpr const char* kPlaceTags[] = {"FirstTrigger",       "Home",         "bridge",      "TutorialTriggerOne",
                                      "TutorialTriggerTwo", "TutorialTriggerThree", "FlyTrigger1", "FlyTrigger2",
                                      "FlyTrigger3",        "TutorialFinish"};

// Compares the whole tag, letter case included, so a marker whose tag is not in the list never
// becomes a place.
bool isPlaceTag(const std::string& tag) {
  for (const char* t : kPlaceTags) {
    if (tag == t) return true;
  }
  return false;
}

bool shown(const platform::World& world, const char* path) {
  const platform::GameObject* o = world.find(path);
  return o != nullptr && o->activeInHierarchy();
}

std::string textAt(const platform::World& world, const char* path) {
  const platform::GameObject* o = world.find(path);
  const auto* text = o != nullptr ? o->getComponent<platform::Text>() : nullptr;
  return text != nullptr ? text->text : std::string();
}

}  // namespace

bool buttonReady(platform::World& world, const char* path) {
  const platform::GameObject* o = world.find(path);
  const auto* button = o != nullptr ? o->getComponent<platform::Button>() : nullptr;
  return button != nullptr && button->interactable && button->isActiveAndEnabled();
}

// Both numbers must be read, so empty text or plain words give nothing rather than zero. "04 : 00"
// gives 4 * 60 + 0 = 240. The blanks in the format match any run of white space, even none, so
// "4:00" reads the same.
std::optional<float> parseTimer(const std::string& text) {
  int minutes = 0;
  int seconds = 0;
  if (std::sscanf(text.c_str(), "%d : %d", &minutes, &seconds) != 2) return std::nullopt;
  return static_cast<float>(minutes * 60 + seconds);
}

Sight BotPerception::look(platform::World& world) const {
  Sight sight;
  // Set before the early return, so a Sight without play still carries the time.
  sight.now = world.time().unscaledTime;
  BlendTreeController* creature = BlendTreeController::Instance.get();
  // The class-wide instance may belong to another world, hence the comparison. Returning here
  // leaves playing unset, and the planner then stays idle.
  if (creature == nullptr || !GameUIManager::Instance || &creature->gameObject().world() != &world ||
      !creature->gameObject().activeInHierarchy()) {
    return sight;
  }
  sight.playing = true;

  const platform::Transform& body = creature->transform();
  sight.position = body.position();
  sight.forward = body.forward();
  sight.flying = creature->IsFlying;
  if (const auto* health = creature->gameObject().getComponent<Tamsu_Health>()) {
    sight.health = health->HitPoints;
    sight.maxHealth = health->MaxHitPoints;
  }
  if (creature->StaminaBar) sight.stamina = creature->StaminaBar->fillAmount;

  // ---- panels and texts ----
  // Only the tutorial of this game counts (a class-wide field can outlive another world).
  sight.tutorial = GameTutorial::Instance && &GameTutorial::Instance->gameObject().world() == &world &&
                   GameTutorial::Instance->gameObject().activeInHierarchy();
  if (sight.tutorial) {
    static const std::string kUi = "Levels/Level1/TutorialUI/";
    // The first ready button in this order wins. Only its path below the tutorial UI is kept; the
    // planner puts the same prefix back before pressing.
    for (const char* button : {"ObjectivePanel/NextButton", "ObjectivePanel/OkButton", "JoystickIntro/OkButton", "AttackIntro/OkButton"}) {
      if (buttonReady(world, (kUi + button).c_str())) {
        sight.tutorialButton = button;
        break;
      }
    }
    // There is no break here, so if several rings show, the last in the list is kept.
    for (const char* ring : {"ClawRing", "FireRing", "JumpRing", "FlyRing"}) {
      if (shown(world, (kUi + ring).c_str())) sight.tutorialRing = ring;
    }
  }
  if (const auto* saved = world.service<platform::KeyValueStore>()) sight.freeMode = saved->getInt("ModeToPlay", 0) == 1;
  // Either panel sets the one flag; the planner picks which OK button to press by freeMode.
  sight.startPanel = buttonReady(world, "HUD/StartObjectivePanel/OkButton") ||
                     buttonReady(world, "HUD/FreeModeObjectivePanel/OkButton");
  sight.objective = textAt(world, "HUD/StartObjectivePanel/StartObjectiveText");
  sight.task1Done = shown(world, "HUD/TaskButtons/TaskButton1/Tick");
  sight.task2Shown = shown(world, "HUD/TaskButtons/TaskButton2");
  sight.task2Done = shown(world, "HUD/TaskButtons/TaskButton2/Tick");
  sight.timer = parseTimer(textAt(world, "HUD/TimerText"));
  // The order decides if more than one panel shows: won comes before lost, and lost before the end
  // of free mode.
  if (shown(world, "HUD/LevelCompletePanel") || shown(world, "Levels/Level1/TutorialUI/TutorialCompletePanel")) {
    sight.ending = Ending::Won;
  } else if (shown(world, "HUD/LevelFailedPanel")) {
    sight.ending = Ending::Lost;
  } else if (shown(world, "HUD/FreeModeCompletePanel")) {
    sight.ending = Ending::FreeEnded;
  }

  // ---- buttons ----
  sight.joystick = shown(world, "HUD/JoyStick");
  sight.clawReady = buttonReady(world, "HUD/AbilityButtons/AttackButtons/ClawButton");
  sight.fireReady = buttonReady(world, "HUD/AbilityButtons/AttackButtons/FireButton");
  sight.jumpReady = buttonReady(world, "HUD/AbilityButtons/AttackButtons/JumpButton");
  sight.flyReady = buttonReady(world, "HUD/AbilityButtons/FlyButton");
  sight.eatOffered = buttonReady(world, "HUD/AbilityButtons/EatButton");
  sight.drinkOffered = buttonReady(world, "HUD/AbilityButtons/DrinkButton");

  // ---- places: the minimap's markers on place volumes ----
  for (const platform::MiniMapItem* marker : platform::MiniMapItem::shown()) {
    const platform::GameObject& o = marker->gameObject();
    if (o.activeInHierarchy() && isPlaceTag(o.tag())) sight.places.push_back({o.tag(), o.transform().position()});
  }

  // ---- animals: alive ones by their health bars, carcasses lying still ----
  const platform::Terrain* ground = platform::Terrain::find(world);
  // Without a terrain or heightmap the level lies so far down that no animal counts as in water.
  const float waterLevel = ground != nullptr && ground->heightmap ? ground->heightmap->waterLevel() : -1e9f;
  for (const EnemyAI* animal : world.findAll<EnemyAI>()) {
    const platform::GameObject& o = animal->gameObject();
    const auto* health = o.getComponent<Tamsu_Health>();
    SeenAnimal seen;
    seen.object = &o;
    seen.name = animal->EnemyNameString;
    seen.position = o.transform().position();
    seen.wild = animal->WildAnimal;
    // An animal without a health component counts as alive.
    seen.alive = health == nullptr || health->HitPoints > 0;
    // Dead set while hit points remain marks a spared animal, which the planner neither hunts nor
    // treats as a threat.
    seen.spared = seen.alive && animal->Dead;
    seen.inWater = seen.position.y < waterLevel;
    const platform::GameObject* food = o.findChild("Food");
    // A carcass is food only while its "Food" child is active and it is not inside the creature's
    // own object.
    seen.food = !seen.alive && food != nullptr && food->activeInHierarchy() && !o.isInside(creature->gameObject());
    sight.animals.push_back(seen);
  }
  if (LionesFollow* companion = LionesFollow::Instance.get();
      companion != nullptr && &companion->gameObject().world() == &world && companion->isActiveAndEnabled()) {
    sight.companion = companion->transform().position();
  }
  return sight;
}

}  // namespace game::bot
