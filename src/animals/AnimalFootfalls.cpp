/*
 * Adds up the distance the navigation agent covers each frame and plays the feet's sound whenever
 * a stride is complete.
 */
#include "animals/AnimalFootfalls.h"

#include <glm/glm.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"

void AnimalFootfalls::start() { agent_ = gameObject().getComponent<platform::NavMeshAgent>(); }

void AnimalFootfalls::update() {
  if (!agent_ || !feet || !agent_->isActiveAndEnabled()) return;
  travelled_ += glm::length(agent_->velocity()) * time().deltaTime;
  if (travelled_ < stride) return;
  // The surplus is dropped: with stride 1 and 0.3 m per frame, it plays at 1.2 and counts again
  // from 0.
  travelled_ = 0;
  feet->Play();
}

void AnimalFootfalls::Register(platform::TypeRegistry& registry) {
  registry.add<AnimalFootfalls>("AnimalFootfalls").field("feet", &AnimalFootfalls::feet).field("stride", &AnimalFootfalls::stride);
}
