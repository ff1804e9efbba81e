/*
 * Opens a door once, on the first trigger contact tagged "Player".
 */
#include "creature/Doors.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void Doors::onTriggerEnter(const platform::Contact& other) {
  if (!enabled() || other.tag != "Player") return;
  if (auto* animator = gameObject().getComponent<platform::Animator>()) animator->play("Door_open");
  // Runs even when no animator was found, so the one reaction is spent either way.
  setEnabled(false);
}

void Doors::Register(platform::TypeRegistry& registry) { registry.add<Doors>("Doors"); }
