// The bot's choices from what it sees: a Sight made by hand, as the screen would show it, and
// the one goal the planner picks from it.

#include <gtest/gtest.h>

#include "game/bot/BotPerception.h"
#include "game/bot/BotPlanner.h"

namespace {

using game::bot::BotPlanner;
using game::bot::Goal;
using game::bot::SeenAnimal;
using game::bot::Sight;

// A career level in play: the start panel closed, the controls shown, full health.
Sight playing(std::string objective) {
  Sight s;
  s.playing = true;
  s.joystick = true;
  s.objective = std::move(objective);
  s.health = s.maxHealth = 100;
  return s;
}

SeenAnimal animal(std::string name, glm::vec3 at, bool wild = false) {
  SeenAnimal a;
  a.name = std::move(name);
  a.position = at;
  a.wild = wild;
  return a;
}

TEST(BotPlanner, TheObjectivesNamedAnimalIsHuntedFirstByItsWholeName) {
  Sight s = playing("Kill the pack's Alpha Wolf");
  s.animals = {animal("Wolf", {20, 0, 0}, true), animal("Alpha Wolf", {60, 0, 0}, true), animal("Wolf", {3, 0, 40}, true)};
  const SeenAnimal* target = BotPlanner::prey(s);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->name, "Alpha Wolf") << "\"Wolf\" is in the text too, but names the kind, not the one";
}

TEST(BotPlanner, PreyComesBeforePredatorsAndTheDeadAndSparedAreLeft) {
  Sight s = playing("Hunt 12 animals across the valley, then go home");
  s.animals = {animal("Lion", {20, 0, 0}, true), animal("Deer", {90, 0, 0}), animal("Goat", {5, 0, 0}),
               animal("Boar", {30, 0, 0})};
  s.animals[2].alive = false;  // a carcass
  s.animals[3].spared = true;  // pacified by the level
  EXPECT_EQ(BotPlanner::prey(s)->name, "Deer");
  s.animals[1].alive = false;
  EXPECT_EQ(BotPlanner::prey(s)->name, "Lion") << "the predator once no prey is left";
}

TEST(BotPlanner, APredatorAtCloseQuartersIsFoughtUnlessBadlyHurtWithFoodToHealOn) {
  Sight s = playing("Reach the lake shore, then go home to your cave");
  s.places = {{"FirstTrigger", {100, 0, 100}}};
  s.animals = {animal("Wolf", {4, 0, 0}, true)};
  EXPECT_EQ(BotPlanner().plan(s).kind, Goal::Kind::Hunt);
  s.health = 20;
  EXPECT_EQ(BotPlanner().plan(s).kind, Goal::Kind::Hunt) << "no food anywhere: flight would not heal";
  s.animals.push_back(animal("Deer", {50, 0, 50}));
  const Goal flee = BotPlanner().plan(s);
  ASSERT_EQ(flee.kind, Goal::Kind::Flee);
  EXPECT_LT(flee.point.x, -50) << "away from the wolf";
}

TEST(BotPlanner, TheLevelsTasksInTheirOrder) {
  const BotPlanner planner;
  Sight s = playing("Find your mate on the east plain and bring her home");
  s.startPanel = true;
  EXPECT_EQ(planner.plan(s).button, "HUD/StartObjectivePanel/OkButton");
  s.startPanel = false;
  s.places = {{"Home", {0, 0, -26}}, {"FirstTrigger", {140, 0, 120}}};  // the cave's marker, the task's place
  Goal g = planner.plan(s);
  ASSERT_EQ(g.kind, Goal::Kind::Reach);
  EXPECT_EQ(g.point, glm::vec3(140, 0, 120));
  // The place reached: home, the task's own marker (the newest), once the mate follows.
  s.task1Done = true;
  s.places = {{"Home", {0, 0, -26}}, {"Home", {0, 0, -18}}};
  EXPECT_EQ(planner.plan(s).kind, Goal::Kind::Idle) << "the mate joins a moment later";
  s.companion = glm::vec3(130, 0, 118);
  g = planner.plan(s);
  ASSERT_EQ(g.kind, Goal::Kind::Lead);
  EXPECT_EQ(g.point, glm::vec3(0, 0, -18));
  // A bridge level burns the bridge the minimap marks.
  Sight bridge = playing("Burn the bridge over the ravine to stop the wolf pack");
  bridge.places = {{"bridge", {-140, 7, 120}}};
  EXPECT_EQ(planner.plan(bridge).kind, Goal::Kind::Burn);
}

TEST(BotPerception, TheCountdownTextReadsAsSeconds) {
  EXPECT_EQ(game::bot::parseTimer("04 : 00"), 240.0f);
  EXPECT_EQ(game::bot::parseTimer("12 : 05"), 725.0f);
  EXPECT_EQ(game::bot::parseTimer(""), std::nullopt);
  EXPECT_EQ(game::bot::parseTimer("Time"), std::nullopt);
}

}  // namespace
