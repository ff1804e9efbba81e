/*
 * Gathers the interface scripts' type registrations behind one call, so callers need none of their
 * headers.
 */
#include "ui/UiScripts.h"

#include "ui/ActiveSwitch.h"
#include "ui/FPSCount.h"
#include "ui/GameUIManager.h"
#include "ui/SliderAxis.h"

void registerUiScripts(platform::TypeRegistry& registry) {
  GameUIManager::Register(registry);
  FPSCount::Register(registry);
  ActiveSwitch::Register(registry);
  SliderAxis::Register(registry);
}
