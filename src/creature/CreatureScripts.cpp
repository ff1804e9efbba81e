#include "creature/CreatureScripts.h"

#include "creature/BlendTreeController.h"
#include "creature/Footfalls.h"

void registerCreatureScripts(platform::TypeRegistry& registry) {
  BlendTreeController::Register(registry);
  Footfalls::Register(registry);
}
