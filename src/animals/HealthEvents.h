#pragma once
// The event a health raises: after each accepted hit (OnDamageTaken) and once at death
// (OnDeath). Its listeners take one argument, the health that raised it. The scene binds
// operations to it like any bound call; an operation that takes an object and is bound without
// an "arg" receives the health's object (Tamsu_HealthBar.UpdateHealthBar), one that takes
// nothing is simply called (EnemyAI.Die, BlendTreeController.OnDeath). Code may add listeners
// that receive the health itself. Raising calls the bound operations in list order, then the
// code's listeners.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

class Tamsu_Health;

class HealthEvents : public platform::SceneEvent {
 public:
  HealthEvents() { carries(platform::ArgKind::Object); }

  void Invoke(Tamsu_Health& health) const;
  void AddListener(std::function<void(Tamsu_Health&)> listener) { healthListeners_.push_back(std::move(listener)); }

 private:
  std::vector<std::function<void(Tamsu_Health&)>> healthListeners_;
};

// Read as a list of bound calls, the same as any scene event.
template <>
struct platform::FieldCodec<HealthEvents> {
  static void read(const Json& j, HealthEvents& out, LoadContext& ctx) { FieldCodec<SceneEvent>::read(j, out, ctx); }
};
