/*
 * Switches the AllMenuAnimals group on and off together with this object; while the reference is
 * unset, neither call does anything.
 */
#include "menu/OnEnableCheck.h"

#include "platform/core/TypeRegistry.h"

void OnEnableCheck::onEnable() {
  if (AllMenuAnimals) AllMenuAnimals->setActive(true);
}

void OnEnableCheck::onDisable() {
  if (AllMenuAnimals) AllMenuAnimals->setActive(false);
}

void OnEnableCheck::Register(platform::TypeRegistry& registry) {
  registry.add<OnEnableCheck>("OnEnableCheck").field("AllMenuAnimals", &OnEnableCheck::AllMenuAnimals);
}
