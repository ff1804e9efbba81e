#pragma once
// A list of operations bound in a scene file and called together: a button's press, a health's
// death event. Each call names an object, one of its components and a registered operation of
// that component, with an optional argument. Code can add listeners of its own as well.
//
//   "onClick": [ {"object": "GameUI", "component": "GameUIManager", "op": "ClawAttack"},
//                {"object": "#sound", "op": "PlaySound", "arg": "ButtonClick"} ]

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Component;
class GameObject;
struct OperationInfo;
template <class T, class Enable>
struct FieldCodec;

// The argument of a bound call: none, a bool, a whole number, a number, a text or an object.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

class SceneEvent {
 public:
  struct BoundCall {
    Ref<Component> target;
    const OperationInfo* operation = nullptr;
    OpArg arg;
  };

  // Calls every bound operation whose target still exists, then every listener, in order.
  void invoke() const;
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  void bind(BoundCall call) { calls_.push_back(std::move(call)); }
  [[nodiscard]] const std::vector<BoundCall>& boundCalls() const { return calls_; }
  [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

 private:
  friend struct FieldCodec<SceneEvent, void>;
  std::vector<BoundCall> calls_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
