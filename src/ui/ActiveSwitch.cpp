/*
 * Registers Show and Hide by name as operations without arguments; each sets a fixed state instead
 * of toggling it.
 */
#include "ui/ActiveSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void ActiveSwitch::Show() { gameObject().setActive(true); }
void ActiveSwitch::Hide() { gameObject().setActive(false); }

void ActiveSwitch::Register(platform::TypeRegistry& registry) {
  registry.add<ActiveSwitch>("ActiveSwitch").op("Show", &ActiveSwitch::Show).op("Hide", &ActiveSwitch::Hide);
}
