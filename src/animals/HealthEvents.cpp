#include "animals/HealthEvents.h"

#include "animals/Tamsu_Health.h"

void HealthEvents::Invoke(Tamsu_Health& health) const {
  invoke(platform::OpArg(platform::Ref<platform::GameObject>(health.gameObject())));
  // A copy: a listener may add another.
  const auto listeners = healthListeners_;
  for (const auto& listener : listeners) listener(health);
}
