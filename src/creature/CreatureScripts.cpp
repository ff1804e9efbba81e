#include "creature/CreatureScripts.h"

#include "creature/BlendTreeController.h"

void registerCreatureScripts(platform::TypeRegistry& registry) { BlendTreeController::Register(registry); }
