/*
 * Passes one registry to the Register function of each level script in turn; a script left out of
 * this list would not be registered from here.
 */
#include "level/LevelScripts.h"

#include "level/GameManager.h"
#include "level/GameTutorial.h"
#include "level/GroundVolumes.h"
#include "level/LandableTop.h"
#include "level/LevelObjectivesChecker.h"
#include "level/TimeManager.h"
#include "level/VegetationSolids.h"

void registerLevelScripts(platform::TypeRegistry& registry) {
  GameManager::Register(registry);
  LevelObjectivesChecker::Register(registry);
  GameTutorial::Register(registry);
  GroundVolumes::Register(registry);
  LandableTop::Register(registry);
  VegetationSolids::Register(registry);
  TimeManager::Register(registry);
}
