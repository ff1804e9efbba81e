/*
 * A component holds its own flags and reaches the world, the transform and the clock through its
 * owner, so these calls need it to be attached first; enabling and routines are passed on to the
 * World.
 */
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  owner_->world().refresh(*this);
}

bool Component::isActiveAndEnabled() const {
  // The null test comes before the owner is used, so an unattached component answers false instead
  // of crashing.
  return enabled_ && !destroying_ && owner_ != nullptr && !owner_->isDestroying() &&
         owner_->activeInHierarchy();
}

std::string Component::typeName() const {
  if (type_ != nullptr) return type_->name;
  return typeNameInWords(owner_->world().registry(), typeid(*this));
}

RoutineId Behaviour::startRoutine(Routine routine) {
  // Passing this behaviour as the owner is what lets stopAllRoutines end the routine later.
  return world().routines().start(*this, std::move(routine), time());
}

void Behaviour::stopRoutine(RoutineId id) { world().routines().stop(id); }

void Behaviour::stopAllRoutines() { world().routines().stopOwner(this); }

}  // namespace platform
