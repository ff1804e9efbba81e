/*
 * Keeps smoke and sound in step with a flame effect by polling it in update(). Each pass compares
 * whether the flames play now with burning_, the state left by the pass before, so the roar starts
 * only on the change, while the ray and the smoke position are worked out again as long as the
 * flames burn.
 */
#include "creature/FlameImpact.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace {

// The creature that breathes the fire: the body the flames hang from, else the outermost object.
const platform::GameObject* breatherOf(const platform::GameObject& object) {
  if (const auto* body = object.getComponentInParent<platform::Rigidbody>()) return &body->gameObject();
  const platform::GameObject* o = &object;
  while (o->parent() != nullptr) o = o->parent();
  return o;
}

}  // namespace

void FlameImpact::update() {
  const bool burning = flames && flames->isPlaying();
  if (!burning) {
    if (burning_) stop();
    return;
  }
  if (!burning_ && roar) roar->Play();
  // Set before the early returns below, so that without smoke or a physics world the roar still
  // starts once and is stopped later.
  burning_ = true;
  if (!smoke) return;
  auto* physics = world().service<platform::PhysicsWorld>();
  if (physics == nullptr) return;
  platform::QueryFilter filter;
  // Without this the ray could hit the breather's own colliders and hold the smoke at its jaw.
  filter.ignoreRoot = breatherOf(gameObject());
  platform::RaycastHit hit;
  const platform::Transform& t = transform();
  if (physics->raycast(t.position(), t.forward(), reach, hit, filter)) {
    smoke->transform().setPosition(hit.point);
    if (!smoke->isPlaying()) smoke->Play();
  } else if (smoke->isPlaying()) {
    smoke->Stop();  // breathing into the open air: nothing smoulders
  }
}

// Once disabled, update() can no longer notice the flames ending, so the effects are ended here.
void FlameImpact::onDisable() {
  if (burning_) stop();
}

void FlameImpact::stop() {
  burning_ = false;
  if (smoke) smoke->Stop();
  if (roar) roar->Stop();
}

void FlameImpact::Register(platform::TypeRegistry& registry) {
  registry.add<FlameImpact>("FlameImpact")
      .field("flames", &FlameImpact::flames)
      .field("smoke", &FlameImpact::smoke)
      .field("roar", &FlameImpact::roar)
      .field("reach", &FlameImpact::reach);
}
