#include "creature/CreatureScripts.h"

#include "creature/BlendTreeController.h"
#include "creature/FlameImpact.h"
#include "creature/Footfalls.h"
#include "creature/TriggerCheck.h"

void registerCreatureScripts(platform::TypeRegistry& registry) {
  BlendTreeController::Register(registry);
  Footfalls::Register(registry);
  FlameImpact::Register(registry);
  TriggerCheck::Register(registry);
}
