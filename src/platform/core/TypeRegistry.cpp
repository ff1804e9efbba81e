/*
 * Keeps the table of component types and turns content's bound calls into operations on live
 * components. Types enter through insert() and are then found by name or C++ type; a type's fields
 * and operations are searched in its own lists. Reading a SceneEvent checks what it can from the
 * JSON at once and leaves the rest to a callback that runs with the resolved object. That callback
 * stores pointers into the registry's operation lists, so registration has to be finished before
 * events are read and the registry must outlive them.
 */
#include "platform/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/World.h"

namespace platform {

std::string jsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Bool: return "true/false";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
    case ArgKind::Object: return "an object reference";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler can warn
  // when a new kind is not handled.
  return "?";
}

// The first match wins, so a field registered before inherits() hides a base field of the same
// name. The pointer leads into the vector, and adding fields later can invalidate it.
const FieldInfo* ComponentType::field(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view opName) const {
  for (const OperationInfo& o : operations) {
    if (o.name == opName) return &o;
  }
  return nullptr;
}

// Both checks come before any change, so a refused type leaves the registry as it was. The maps
// and ComponentBuilder hold plain pointers to the type; these stay valid as types_ grows because
// each type has its own allocation.
ComponentType& TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
  // Two registrations of one name would make content mean whichever came last: refused in
  // every build, at start-up, before any content is read.
  if (byName_.find(type->name) != byName_.end()) {
    throw std::logic_error("component type \"" + type->name + "\" is registered twice");
  }
  if (byType_.find(type->type) != byType_.end()) {
    throw std::logic_error("component type \"" + type->name + "\" is registered twice, under another name too");
  }
  // Taken before the move below, which leaves the unique_ptr empty.
  ComponentType& ref = *type;
  byName_[ref.name] = &ref;
  byType_.emplace(ref.type, &ref);
  types_.push_back(std::move(type));
  return ref;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(types_.size());
  for (const auto& t : types_) out.push_back(t->name);
  return out;
}

namespace {
// Only the exact alternative fits, with no conversion: an int 3 is refused for a Float operation.
// The operation's wrapper reads its argument with std::get, which throws on any other alternative.
bool argFits(ArgKind kind, const OpArg& arg) {
  switch (kind) {
    case ArgKind::None: return true;  // an extra argument is ignored, as bound calls allow
    case ArgKind::Bool: return std::holds_alternative<bool>(arg);
    case ArgKind::Int: return std::holds_alternative<int>(arg);
    case ArgKind::Float: return std::holds_alternative<float>(arg);
    case ArgKind::String: return std::holds_alternative<std::string>(arg);
    case ArgKind::Object: return std::holds_alternative<Ref<GameObject>>(arg);
  }
  return false;
}

// Looks up the object's runtime type, so a component whose own class is not registered is not
// found through a registered base.
const ComponentType* typeOf(const Component& c, const TypeRegistry& registry) {
  return registry.find(typeid(c));
}
}  // namespace

// Returning false means nothing was called. Exceptions from the operation reach the caller, as
// this path does not go through World::guarded the way SceneEvent::invoke does.
bool TypeRegistry::invoke(Component& component, std::string_view operation, const OpArg& arg) const {
  const ComponentType* type = typeOf(component, *this);
  if (type == nullptr) return false;
  const OperationInfo* op = type->operation(operation);
  if (op == nullptr || !argFits(op->arg, arg)) return false;
  op->call(component, arg);
  return true;
}

std::string typeNameInWords(const TypeRegistry& registry, std::type_index type) {
  if (const ComponentType* registered = registry.find(type)) return registered->name;
  // Not a type content can name: the C++ name, demangled and without its namespaces.
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer that the caller must release with free, hence the
  // deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string("a component");
  // For "game::ui::Panel" the last "::" is at 8, so 10 characters go and "Panel" remains.
  if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

std::string describeMissingComponent(const GameObject& object, std::type_index type) {
  return "object \"" + object.name() + "\" has no " + typeNameInWords(object.world().registry(), type) + " component";
}

void FieldCodec<glm::quat>::read(const Json& j, glm::quat& out, LoadContext&) {
  glm::vec3 degrees{0};
  detail::readFloats<3>(j, &degrees.x, "[pitch, yaw, roll] in degrees");
  out = eulerDegrees(degrees);
}

void SceneEvent::invoke() const { invoke(OpArg{}); }

void SceneEvent::invoke(const OpArg& value) const {
  // Copies: a call may rebind or clear this very event.
  const auto calls = calls_;
  const auto listeners = listeners_;
  for (const BoundCall& call : calls) {
    // Looked up right before its own call; a null target is skipped and the remaining calls still
    // run.
    if (Component* target = call.target.get()) {
      // A call either passes on the value of this invocation or repeats the argument fixed in
      // content.
      const OpArg& arg = call.takesValue ? value : call.arg;
      target->world().guarded(*target, call.operation->name.c_str(), [&] { call.operation->call(*target, arg); });
    }
  }
  for (const auto& listener : listeners) {
    // Each listener has its own try, so a std::exception from one is logged and the next still
    // runs.
    try {
      listener();
    } catch (const std::exception& e) {
      log::error("event listener failed: {}", e.what());
    }
  }
}

namespace {
// The result must hold the alternative that matches kind, since the operation's wrapper later
// takes exactly that one out.
OpArg readArg(const Json& j, ArgKind kind, const std::string& opName) {
  auto wrong = [&] {
    return FieldError("operation \"" + opName + "\" takes " + argKindName(kind) + ", got " + jsonKind(j));
  };
  switch (kind) {
    case ArgKind::None: return {};
    case ArgKind::Bool:
      if (!j.is_boolean()) throw wrong();
      return j.get<bool>();
    case ArgKind::Int:
      if (!j.is_number_integer()) throw wrong();
      return j.get<int>();
    case ArgKind::Float:
      // Whole numbers pass too: 2 is stored as the float 2.0, whereas an Int operation refuses
      // 2.5.
      if (!j.is_number()) throw wrong();
      return j.get<float>();
    case ArgKind::String:
      if (!j.is_string()) throw wrong();
      return j.get<std::string>();
    case ArgKind::Object: return {};  // resolved separately
  }
  return {};
}
}  // namespace

void FieldCodec<SceneEvent>::read(const Json& j, SceneEvent& out, LoadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected a list of bound calls, got " + jsonKind(j));
  out.calls_.clear();
  // Sized once, up front: the callbacks below fill elements by index, so the order of calls stays
  // that of the list whenever each is resolved.
  out.calls_.resize(j.size());
  const TypeRegistry& registry = ctx.registry();
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& call = j[i];
    const std::string where = "call " + std::to_string(i) + ": ";
    if (!call.is_object()) throw FieldError(where + "expected {\"object\", \"op\"}, got " + jsonKind(call));
    // A misspelt key such as "args" becomes an error instead of a silently dropped argument.
    for (const auto& [key, value] : call.items()) {
      if (key != "object" && key != "component" && key != "op" && key != "arg") {
        throw FieldError(where + "unknown key \"" + key + "\"");
      }
    }
    if (!call.contains("object") || !call["object"].is_string()) throw FieldError(where + "needs \"object\"");
    if (!call.contains("op") || !call["op"].is_string()) throw FieldError(where + "needs \"op\"");
    const std::string opName = call["op"].get<std::string>();
    // Stays null when content names no component; the first component of the object that has the
    // operation is then taken.
    const ComponentType* wanted = nullptr;
    if (call.contains("component")) {
      if (!call["component"].is_string()) throw FieldError(where + "\"component\" must be a text");
      wanted = registry.find(call["component"].get<std::string>());
      if (wanted == nullptr) throw FieldError(where + "unknown component \"" + call["component"].get<std::string>() + "\"");
      if (wanted->operation(opName) == nullptr) {
        throw FieldError(where + "component \"" + wanted->name + "\" has no operation \"" + opName + "\"");
      }
    }
    // A missing "arg" and an explicit null are treated alike from here on.
    const Json argJson = call.contains("arg") ? call["arg"] : Json();
    if (wanted != nullptr) {
      const OperationInfo* op = wanted->operation(opName);
      // Leaving out "arg" is allowed for no argument, for an object (an empty reference), or when
      // the event carries the same kind. With a Float event, a Float operation passes here and an
      // Int one is refused.
      if (op->arg != ArgKind::None && op->arg != ArgKind::Object && argJson.is_null() && op->arg != out.carried_) {
        throw FieldError(where + "operation \"" + opName + "\" needs an \"arg\": " + argKindName(op->arg));
      }
      if (!argJson.is_null() || op->arg != out.carried_) (void)readArg(argJson, op->arg, opName);  // type errors show up now, not at resolution
    }
    // The callback may run after this function has returned, so loop locals are copied. The event,
    // context and registry are held by reference and must stay in place until then.
    ctx.resolveObject(call["object"].get<std::string>(), [&out, &ctx, &registry, i, wanted, opName, argJson,
                                                          where](GameObject& object) {
      Component* target = nullptr;
      const OperationInfo* op = nullptr;
      for (size_t c = 0; c < object.componentCount() && target == nullptr; ++c) {
        Component* candidate = object.component(c);
        const ComponentType* type = registry.find(typeid(*candidate));
        if (type == nullptr) continue;
        // Compares exact types: naming a base class does not select a component of a derived one.
        if (wanted != nullptr && type != wanted) continue;
        if (const OperationInfo* found = type->operation(opName)) {
          target = candidate;
          op = found;
        }
      }
      if (target == nullptr) {
        throw FieldError(where + "object \"" + object.name() + "\" has no " +
                         (wanted != nullptr ? "component \"" + wanted->name + "\"" : "component") +
                         " with operation \"" + opName + "\"");
      }
      // With a Float event and a Float operation, no "arg" gives true and the event's value is
      // passed on; "arg": 0.5 gives false and 0.5 is sent each time.
      const bool takesValue = argJson.is_null() && op->arg != ArgKind::None && op->arg == out.carried_;
      // Repeated here because without "component" the operation is known only once the object is.
      if (op->arg != ArgKind::None && op->arg != ArgKind::Object && argJson.is_null() && !takesValue) {
        throw FieldError(where + "operation \"" + opName + "\" needs an \"arg\": " + argKindName(op->arg));
      }
      SceneEvent::BoundCall& bound = out.calls_[i];
      bound.target = Ref<Component>(target);
      bound.operation = op;
      bound.takesValue = takesValue;
      if (takesValue) {
        bound.arg = OpArg{};
      } else if (op->arg == ArgKind::Object) {
        // Set before resolving, so that an omitted argument still holds the reference alternative
        // and the operation receives an empty reference.
        bound.arg = Ref<GameObject>();
        if (argJson.is_string()) {
          ctx.resolveObject(argJson.get<std::string>(),
                            [&bound](GameObject& argObject) { bound.arg = Ref<GameObject>(argObject); });
        } else if (!argJson.is_null()) {
          throw FieldError(where + "operation \"" + opName + "\" takes an object reference");
        }
      } else {
        bound.arg = readArg(argJson, op->arg, opName);
      }
    });
  }
}

// Null clears the field; a name is fetched during the read itself, with no deferred callback.
void FieldCodec<std::shared_ptr<const Prefab>>::read(const Json& j, std::shared_ptr<const Prefab>& out,
                                                     LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) throw FieldError("expected a prefab name, got " + jsonKind(j));
  out = ctx.prefab(j.get<std::string>());
}

}  // namespace platform
