// Every career level file, checked on the real game scene: it starts (its checker published,
// the creature at its spawn point, its objective shown), its places are reachable on the
// navigation mesh from its spawn point, and its time limit leaves room to fly to them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "animals/EnemyAI.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "level/TimeManager.h"
#include "menu/MainMenu.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationService.h"
#include "platform/render/MiniMapItem.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "ui/GameUIManager.h"

namespace {

constexpr int kCareerLevelsMode = 0;
constexpr int kFirstCareerLevel = 2, kLastLevel = 20;
constexpr float kSlowestFlight = 13;        // m/s, the slowest creature's flight at full stick
constexpr float kMarginSeconds = 60;        // take-off, landing, finding the way
constexpr float kSecondsPerKill = 20;       // to strike and finish one animal
constexpr float kReachedWithin = 6;         // metres from a place to the path's end

float flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// One world loads the game scene again for each level, as Next does.
TEST(CareerLevels, EachStartsAtItsSpawnPointWithItsObjectiveAndTime) {
  test::GameSceneWorld game(kCareerLevelsMode, kFirstCareerLevel, 0);
  for (int n = kFirstCareerLevel; n <= kLastLevel; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    MainMenu::levelNumber = n;
    ASSERT_TRUE(game.world->scenes().loadScene(game::kGameScene));
    game.run(0.1);
    ASSERT_TRUE(LevelObjectivesChecker::Instance);
    const LevelObjectivesChecker& checker = *LevelObjectivesChecker::Instance;
    EXPECT_EQ(&checker.gameObject(), &game.object("Levels/Level" + std::to_string(n)));
    EXPECT_EQ(TimeManager::TotalTime, checker.LevelTime);
    EXPECT_FALSE(checker.ObjectiveText.empty());
    EXPECT_EQ(GameUIManager::Instance->StartObjectiveText->text, checker.ObjectiveText);
    ASSERT_TRUE(checker.LevelSpawnPoint);
    EXPECT_LT(flat(game.object("Players/Emberback").transform().position(),
                   checker.LevelSpawnPoint->transform().position()), 0.5f);
    // A level has a task: kills, a place or the bridge.
    EXPECT_TRUE(checker.EnemiesToKill > 0 || checker.FirstTrigger || checker.brigdestage);
    // Its places carry minimap markers.
    for (const auto* place : {checker.FirstTrigger.get(), checker.SecondTrigger.get()}) {
      if (place != nullptr) {
        EXPECT_NE(place->getComponent<platform::MiniMapItem>(), nullptr) << place->name();
      }
    }
    // Its named animal is among its animals.
    if (!checker.EnemyNameTokill.empty()) {
      ASSERT_TRUE(checker.Enemies);
      // Its death marks the target: the animal carries the name its death compares.
      bool found = false;
      for (size_t i = 0; i < checker.Enemies->childCount(); ++i) {
        const auto* animal = checker.Enemies->child(i)->getComponent<EnemyAI>();
        found |= animal != nullptr && animal->EnemyNameString == checker.EnemyNameTokill;
      }
      EXPECT_TRUE(found) << checker.EnemyNameTokill;
    }
    if (checker.EnemiesToKill > 0) {
      ASSERT_TRUE(checker.Enemies);
      EXPECT_GE(static_cast<int>(checker.Enemies->childCount()), checker.EnemiesToKill);
    }
  }
}

// One world, every level's objects read from the scene without switching them on.
TEST(CareerLevels, PlacesAreReachableAndTheTimeAllowsTheFlight) {
  test::GameSceneWorld game(kCareerLevelsMode, kFirstCareerLevel, 0);
  ASSERT_TRUE(game.loaded);
  ASSERT_NE(game.world->service<platform::NavigationService>(), nullptr);
  const platform::NavigationService& navigation = *game.world->service<platform::NavigationService>();
  ASSERT_TRUE(navigation.hasMesh());
  const glm::vec3 searchBox{8, 30, 8};
  ASSERT_EQ(GameManager::instance->Levels.size(), static_cast<size_t>(kLastLevel));
  for (int n = kFirstCareerLevel; n <= kLastLevel; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    platform::GameObject& level = *GameManager::instance->Levels[static_cast<size_t>(n - 1)];
    const auto* checker = level.getComponent<LevelObjectivesChecker>();
    ASSERT_NE(checker, nullptr);
    const glm::vec3 spawn = checker->LevelSpawnPoint->transform().position();
    const auto start = navigation.nearestPoint(spawn, searchBox);
    ASSERT_TRUE(start) << "spawn point off the mesh";

    std::vector<glm::vec3> route{spawn};
    std::vector<const platform::GameObject*> places;
    for (const auto& p : {checker->FirstTrigger, checker->Mate, checker->CuB, checker->SecondTrigger}) {
      if (p) places.push_back(p.get());
    }
    if (checker->Enemies) {
      for (size_t i = 0; i < checker->Enemies->childCount(); ++i) places.push_back(checker->Enemies->child(i));
    }
    for (const platform::GameObject* place : places) {
      const glm::vec3 at = place->transform().position();
      const auto end = navigation.nearestPoint(at, searchBox);
      ASSERT_TRUE(end) << place->name() << " off the mesh";
      const std::vector<glm::vec3> path = navigation.findPath(*start, *end);
      ASSERT_FALSE(path.empty()) << place->name();
      EXPECT_LT(flat(path.back(), at), kReachedWithin) << place->name() << " not reachable from the spawn point";
    }
    // The bridge is struck from its near side.
    if (checker->brigdestage) route.push_back(checker->brigdestage->transform().position());
    if (checker->FirstTrigger) route.push_back(checker->FirstTrigger->transform().position());
    if (checker->SecondTrigger) route.push_back(checker->SecondTrigger->transform().position());
    float metres = 0;
    for (size_t i = 1; i < route.size(); ++i) metres += glm::distance(route[i - 1], route[i]);
    if (checker->Enemies && route.size() == 1) {
      float farthest = 0;  // a hunt: to the farthest animal and back across the group
      for (size_t i = 0; i < checker->Enemies->childCount(); ++i)
        farthest = std::max(farthest, glm::distance(spawn, checker->Enemies->child(i)->transform().position()));
      metres += 2 * farthest;
    }
    const float needed = metres / kSlowestFlight + kMarginSeconds + kSecondsPerKill * static_cast<float>(checker->EnemiesToKill);
    EXPECT_GE(checker->LevelTime, needed) << metres << " m";
  }
}

}  // namespace
