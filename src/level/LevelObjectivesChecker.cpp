#include "level/LevelObjectivesChecker.h"

#include "platform/core/TypeRegistry.h"

void LevelObjectivesChecker::awake() { Instance = this; }

void LevelObjectivesChecker::bridge() {}

void LevelObjectivesChecker::Register(platform::TypeRegistry& registry) {
  registry.add<LevelObjectivesChecker>("LevelObjectivesChecker")
      .field("LevelSpawnPoint", &LevelObjectivesChecker::LevelSpawnPoint)
      .field("ObjectiveText", &LevelObjectivesChecker::ObjectiveText)
      .field("LevelTime", &LevelObjectivesChecker::LevelTime)
      .field("haspartner", &LevelObjectivesChecker::haspartner)
      .op("bridge", &LevelObjectivesChecker::bridge);
}
