#include "level/GameTutorial.h"

#include "platform/core/TypeRegistry.h"

void GameTutorial::awake() { Instance = this; }

void GameTutorial::Register(platform::TypeRegistry& registry) {
  registry.add<GameTutorial>("GameTutorial").field("TutorialSpawnPoint", &GameTutorial::TutorialSpawnPoint);
}
