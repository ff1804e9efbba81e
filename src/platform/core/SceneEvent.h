#pragma once
// A list of operations bound in a scene file and called together: a button's press, a health's
// death event. Each call names an object, one of its components and a registered operation of
// that component, with an optional argument. Code can add listeners of its own as well.
//
//   "onClick": [ {"object": "GameUI", "component": "GameUIManager", "op": "ClawAttack"},
//                {"object": "#sound", "op": "PlaySound", "arg": "ButtonClick"} ]
//
// An event may carry a value (a slider's new value): a bound call to an operation taking that
// kind of value, written without "arg", receives the value the event is raised with.
//   "onValueChanged": [ {"object": "Settings", "op": "SetMusicVol"} ]

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Component;
class GameObject;
struct OperationInfo;
enum class ArgKind : std::uint8_t;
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
    bool takesValue = false;  // bound without "arg": gets the value the event is raised with
  };

  // Calls every bound operation whose target still exists, then every listener, in order.
  void invoke() const;
  // The same, handing `value` to the calls bound without an argument of their own.
  void invoke(const OpArg& value) const;
  // Declares the kind of value this event is raised with (set by the component owning it,
  // before content is read).
  void carries(ArgKind kind) { carried_ = kind; }
  [[nodiscard]] ArgKind carried() const { return carried_; }
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  void bind(BoundCall call) { calls_.push_back(std::move(call)); }
  [[nodiscard]] const std::vector<BoundCall>& boundCalls() const { return calls_; }
  [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

 private:
  friend struct FieldCodec<SceneEvent, void>;
  std::vector<BoundCall> calls_;
  std::vector<std::function<void()>> listeners_;
  ArgKind carried_{};  // ArgKind::None: no value
};

}  // namespace platform
