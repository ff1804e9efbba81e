/*
 * Gathers the registration of the creature scripts in one call, which passes the same registry to
 * the static Register method of each class.
 */
#include "creature/CreatureScripts.h"

#include "creature/BlendTreeController.h"
#include "creature/Doors.h"
#include "creature/FlameImpact.h"
#include "creature/Footfalls.h"
#include "creature/LionController.h"
#include "creature/Lookat.h"
#include "creature/MouseOrbitImproved.h"
#include "creature/RotateCam.h"
#include "creature/TriggerCheck.h"
#include "creature/coin.h"

// A class without a line here is not registered by this call, so a new script needs one.
void registerCreatureScripts(platform::TypeRegistry& registry) {
  BlendTreeController::Register(registry);
  Footfalls::Register(registry);
  FlameImpact::Register(registry);
  TriggerCheck::Register(registry);
  coin::Register(registry);
  Doors::Register(registry);
  LionController::Register(registry);
  RotateCam::Register(registry);
  Lookat::Register(registry);
  MouseOrbitImproved::Register(registry);
}
