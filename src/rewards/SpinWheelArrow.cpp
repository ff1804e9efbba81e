/*
 * Turns trigger contacts tagged SpinSound into click sounds, ignoring other tags and staying
 * silent while no audio manager exists.
 */
#include "rewards/SpinWheelArrow.h"

#include "menu/AudioManager.h"
#include "platform/core/TypeRegistry.h"

void SpinWheelArrow::onTriggerEnter(const platform::Contact& other) {
  if (other.tag == "SpinSound" && AudioManager::instance) AudioManager::instance->PlaySound("ButtonClick");
}

void SpinWheelArrow::Register(platform::TypeRegistry& registry) { registry.add<SpinWheelArrow>("SpinWheelArrow"); }
