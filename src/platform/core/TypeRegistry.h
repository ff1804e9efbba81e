#pragma once
// The registry of component types: for each type its name, how to make one, its fields and its
// public operations, all by the names the game's scene files use. One registration per type
// serves scene loading, button bindings, tests and debugging:
//
//   void GameManager::Register(platform::TypeRegistry& registry) {
//     registry.add<GameManager>("GameManager")
//         .field("Player", &GameManager::Player)
//         .field("FreeMode", &GameManager::FreeMode)
//         .op("LevelComplete", &GameManager::LevelComplete)
//         .op("PlaySound", &AudioManager::PlaySound);   // one argument: bool, int, float, text, object
//   }
//
// Field values are read from JSON by FieldCodec<T>; the codecs below cover numbers, text,
// vectors, lists, enums, object and component references, bound-call lists, prefabs and
// plain structs that describe their own fields (see describeFields). Other modules add codecs
// for their own value types by specialising FieldCodec.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"

namespace platform {

using Json = nlohmann::json;

class World;
class TypeRegistry;
struct Prefab;

// A value in a content file that does not fit its field. The loader adds the file, object,
// component and field to the message.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a codec can ask of the load it is part of.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Resolves an object reference ("#id" or a path of names) once every object of the load
  // exists, then calls assign with the object. A reference that finds nothing is an error.
  virtual void resolveObject(const std::string& reference, std::function<void(GameObject&)> assign) = 0;
  // A prefab by name (content/prefabs/<name>.prefab.json), read once and shared.
  virtual std::shared_ptr<const Prefab> prefab(const std::string& name) = 0;
  [[nodiscard]] virtual const TypeRegistry& registry() const = 0;
  [[nodiscard]] virtual World& world() const = 0;
  // A file in the content folder, for codecs of assets (pictures, clips, meshes).
  [[nodiscard]] virtual std::filesystem::path contentPath(const std::string& relative) const = 0;
};

std::string jsonKind(const Json& j);

template <class T, class Enable = void>
struct FieldCodec;  // static void read(const Json& value, T& out, LoadContext& ctx)

// Bounds a field's number must lie within (both ends allowed), for counts and sizes that
// content sets: a vegetation count of 1e8 or a cell of 1e-9 metres is refused, not obeyed.
template <class T>
struct Limits {
  T min;
  T max;
};

namespace detail {
template <class T>
std::string numberText(T v) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    return Json(v).dump();
  }
}
template <class T>
void checkLimits(T value, const Limits<T>& limits) {
  if (value < limits.min || value > limits.max) {
    throw FieldError("must be from " + numberText(limits.min) + " to " + numberText(limits.max) + ", got " +
                     numberText(value));
  }
}
}  // namespace detail

// ---------------------------------------------------------------- plain structs

// A struct that lists its own fields can be a field value (read from a JSON object):
//   struct Sound { std::string name; float volume = 1;
//     static void describeFields(platform::FieldList<Sound>& f) {
//       f.field("name", &Sound::name).field("volume", &Sound::volume); } };
template <class S>
class FieldList {
 public:
  using Reader = std::function<void(S&, const Json&, LoadContext&)>;
  template <class M>
  FieldList& field(std::string name, M S::*member) {
    readers_.emplace_back(std::move(name), [member](S& s, const Json& j, LoadContext& ctx) {
      FieldCodec<M>::read(j, s.*member, ctx);
    });
    return *this;
  }
  template <class M>
    requires std::is_arithmetic_v<M>
  FieldList& field(std::string name, M S::*member, Limits<M> limits);
  [[nodiscard]] const std::vector<std::pair<std::string, Reader>>& readers() const { return readers_; }

 private:
  std::vector<std::pair<std::string, Reader>> readers_;
};

template <class S>
concept DescribesFields = requires(FieldList<S>& f) { S::describeFields(f); };

// ---------------------------------------------------------------- component types

enum class ArgKind : std::uint8_t { None, Bool, Int, Float, String, Object };
const char* argKindName(ArgKind kind);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  [[nodiscard]] const FieldInfo* field(std::string_view fieldName) const;
  [[nodiscard]] const OperationInfo* operation(std::string_view opName) const;
};

namespace detail {
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<void> {
  static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool get(const OpArg& a) { return std::get<bool>(a); }
};
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int get(const OpArg& a) { return std::get<int>(a); }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float get(const OpArg& a) { return std::get<float>(a); }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static const std::string& get(const OpArg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgTraits<GameObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static GameObject* get(const OpArg& a) { return std::get<Ref<GameObject>>(a).get(); }
};
template <>
struct ArgTraits<Ref<GameObject>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static Ref<GameObject> get(const OpArg& a) { return std::get<Ref<GameObject>>(a); }
};
template <class A>
using ArgOf = ArgTraits<std::remove_cvref_t<A>>;
}  // namespace detail

template <class T>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentType& type) : type_(&type) {}

  // A field set from scene files. C is T or one of its bases.
  template <class M, class C>
  ComponentBuilder& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
    type_->fields.push_back({std::move(name), [member](Component& c, const Json& j, LoadContext& ctx) {
                               FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
                             }});
    return *this;
  }

  // A number field whose value content may set only within limits.
  template <class M, class C>
    requires std::is_arithmetic_v<M>
  ComponentBuilder& field(std::string name, M C::*member, Limits<M> limits) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
    type_->fields.push_back({std::move(name), [member, limits](Component& c, const Json& j, LoadContext& ctx) {
                               M value{};
                               FieldCodec<M>::read(j, value, ctx);
                               detail::checkLimits(value, limits);
                               static_cast<T&>(c).*member = value;
                             }});
    return *this;
  }

  // A public operation without an argument.
  template <class C>
  ComponentBuilder& op(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>, "the operation belongs to another class");
    type_->operations.push_back(
        {std::move(name), ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  // A public operation with one argument.
  template <class C, class A>
  ComponentBuilder& op(std::string name, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>, "the operation belongs to another class");
    type_->operations.push_back({std::move(name), detail::ArgOf<A>::kind, [fn](Component& c, const OpArg& a) {
                                   (static_cast<T&>(c).*fn)(detail::ArgOf<A>::get(a));
                                 }});
    return *this;
  }

  // Takes over the fields and operations registered for a base class.
  template <class B>
  ComponentBuilder& inherits(const TypeRegistry& registry);

 private:
  ComponentType* type_;
};

class TypeRegistry {
 public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  template <class T>
  ComponentBuilder<T> add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "registered types are components");
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>) {
      type->create = [] { return std::make_unique<T>(); };
    }
    ComponentType& ref = insert(std::move(type));
    return ComponentBuilder<T>(ref);
  }

  [[nodiscard]] const ComponentType* find(std::string_view name) const;
  [[nodiscard]] const ComponentType* find(std::type_index type) const;
  [[nodiscard]] std::vector<std::string> names() const;

  // Calls a registered operation by name; false when the component's type has no such operation
  // or the argument is of the wrong kind.
  bool invoke(Component& component, std::string_view operation, const OpArg& arg = {}) const;

 private:
  ComponentType& insert(std::unique_ptr<ComponentType> type);

  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T>
template <class B>
ComponentBuilder<T>& ComponentBuilder<T>::inherits(const TypeRegistry& registry) {
  static_assert(std::is_base_of_v<B, T>);
  if (const ComponentType* base = registry.find(typeid(B))) {
    for (const FieldInfo& f : base->fields) type_->fields.push_back(f);
    for (const OperationInfo& o : base->operations) type_->operations.push_back(o);
  }
  return *this;
}

// ---------------------------------------------------------------- codecs

template <>
struct FieldCodec<bool> {
  static void read(const Json& j, bool& out, LoadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + jsonKind(j));
    out = j.get<bool>();
  }
};

// Whole numbers must fit the field's type: a value that would wrap around is refused.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(const Json& j, T& out, LoadContext&) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + jsonKind(j));
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(j.get<std::int64_t>());
    if (!fits) {
      throw FieldError(j.dump() + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) + " to " +
                       std::to_string(std::numeric_limits<T>::max()) + ")");
    }
    out = j.get<T>();
  }
};

// Numbers must be finite in the field's type: 1e39 is no float.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(const Json& j, T& out, LoadContext&) {
    if (!j.is_number()) throw FieldError("expected a number, got " + jsonKind(j));
    const T value = j.get<T>();
    if (!std::isfinite(value)) throw FieldError(j.dump() + " is too large for a number");
    out = value;
  }
};

template <>
struct FieldCodec<std::string> {
  static void read(const Json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a text, got " + jsonKind(j));
    out = j.get<std::string>();
  }
};

namespace detail {
template <int N>
void readFloats(const Json& j, float* out, const char* what) {
  if (!j.is_array() || j.size() != N) throw FieldError(std::string("expected ") + what + ", got " + jsonKind(j));
  for (int i = 0; i < N; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) throw FieldError(std::string("expected ") + what + " of numbers");
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}
}  // namespace detail

template <>
struct FieldCodec<glm::vec2> {
  static void read(const Json& j, glm::vec2& out, LoadContext&) { detail::readFloats<2>(j, &out.x, "[x, y]"); }
};
template <>
struct FieldCodec<glm::vec3> {
  static void read(const Json& j, glm::vec3& out, LoadContext&) { detail::readFloats<3>(j, &out.x, "[x, y, z]"); }
};
template <>
struct FieldCodec<glm::vec4> {
  static void read(const Json& j, glm::vec4& out, LoadContext&) {
    detail::readFloats<4>(j, &out.x, "[x, y, z, w]");
  }
};

template <class S>
template <class M>
  requires std::is_arithmetic_v<M>
FieldList<S>& FieldList<S>::field(std::string name, M S::*member, Limits<M> limits) {
  readers_.emplace_back(std::move(name), [member, limits](S& s, const Json& j, LoadContext& ctx) {
    M value{};
    FieldCodec<M>::read(j, value, ctx);
    detail::checkLimits(value, limits);
    s.*member = value;
  });
  return *this;
}

// A rotation: Euler degrees [pitch, yaw, roll] (see Transform.h).
template <>
struct FieldCodec<glm::quat> {
  static void read(const Json& j, glm::quat& out, LoadContext& ctx);
};

// A list of references may also be written "Parent/*" (readChildren, below).
namespace detail {
template <class T>
struct IsRef;
template <class T>
void readChildren(const std::string& reference, std::vector<T>& out, LoadContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if constexpr (detail::IsRef<T>::value) {
      if (j.is_string()) {
        detail::readChildren(j.get<std::string>(), out, ctx);
        return;
      }
    }
    if (!j.is_array()) throw FieldError("expected a list, got " + jsonKind(j));
    out.clear();
    out.resize(j.size());  // sized once: deferred references keep pointing at these elements
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
      throw FieldError("expected a list of " + std::to_string(N) + ", got " + jsonKind(j));
    }
    for (size_t i = 0; i < N; ++i) FieldCodec<T>::read(j[i], out[i], ctx);
  }
};

// Enums: a whole number, or a name where the enum offers names through an ADL function
//   std::span<const std::pair<std::string_view, E>> enumNames(E);
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { enumNames(e); };

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(const Json& j, E& out, LoadContext&) {
    if (j.is_number_integer()) {
      // Only a value the enum has: a number past its names would index tables out of range.
      using U = std::underlying_type_t<E>;
      const bool fits = j.is_number_unsigned()
                            ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<U>::max())
                            : std::in_range<U>(j.get<std::int64_t>());
      if (!fits) throw FieldError(j.dump() + " is not one of its values");
      const E value = static_cast<E>(j.get<U>());
      if constexpr (NamedEnum<E>) {
        bool known = false;
        for (const auto& named : enumNames(E{})) known = known || named.second == value;
        if (!known) throw FieldError(j.dump() + " is not one of its values");
      }
      out = value;
      return;
    }
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        const auto name = j.get<std::string>();
        for (const auto& [n, v] : enumNames(E{})) {
          if (n == name) {
            out = v;
            return;
          }
        }
        throw FieldError("unknown value \"" + name + "\"");
      }
    }
    throw FieldError("expected a whole number" + std::string(NamedEnum<E> ? " or a name" : "") + ", got " +
                     jsonKind(j));
  }
};

// Object references: "#id", or a path of names ("Canvas/Panel/Button"); null for none.
template <>
struct FieldCodec<Ref<GameObject>> {
  static void read(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object reference, got " + jsonKind(j));
    ctx.resolveObject(j.get<std::string>(), [&out](GameObject& o) { out = Ref<GameObject>(o); });
  }
};

// A component type as a person reads it: its registered name, else its C++ name without
// namespaces (never a compiler's mangled name).
std::string typeNameInWords(const TypeRegistry& registry, std::type_index type);
std::string describeMissingComponent(const GameObject& object, std::type_index type);

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

// A list of references written "Parent/*": every child of Parent, in order, once the load's
// objects exist (a list of included level files stays one line in the scene).
template <class T>
void readChildren(const std::string& reference, std::vector<T>& out, LoadContext& ctx) {
  constexpr std::string_view kAll = "/*";
  if (reference.size() <= kAll.size() || reference.compare(reference.size() - kAll.size(), kAll.size(), kAll) != 0) {
    throw FieldError("expected a list, or \"<object>/*\" for its children");
  }
  ctx.resolveObject(reference.substr(0, reference.size() - kAll.size()), [&out](GameObject& parent) {
    out.clear();
    out.resize(parent.childCount());
    for (size_t i = 0; i < parent.childCount(); ++i) {
      GameObject& child = *parent.child(i);
      if constexpr (std::is_same_v<T, Ref<GameObject>>) {
        out[i] = Ref<GameObject>(child);
      } else {
        using C = typename IsRef<T>::Target;
        C* c = child.getComponent<C>();
        if (c == nullptr) throw FieldError(describeMissingComponent(child, typeid(C)));
        out[i] = T(c);
      }
    }
  });
}
}  // namespace detail

// Component references: an object reference; the object must carry a component of that type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object reference, got " + jsonKind(j));
    ctx.resolveObject(j.get<std::string>(), [&out](GameObject& o) {
      T* c = o.getComponent<T>();
      if (c == nullptr) throw FieldError(describeMissingComponent(o, typeid(T)));
      out = Ref<T>(c);
    });
  }
};

template <>
struct FieldCodec<SceneEvent> {
  static void read(const Json& j, SceneEvent& out, LoadContext& ctx);
};

template <>
struct FieldCodec<std::shared_ptr<const Prefab>> {
  static void read(const Json& j, std::shared_ptr<const Prefab>& out, LoadContext& ctx);
};

template <DescribesFields S>
struct FieldCodec<S> {
  static void read(const Json& j, S& out, LoadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected an object of fields, got " + jsonKind(j));
    static const FieldList<S> list = [] {
      FieldList<S> f;
      S::describeFields(f);
      return f;
    }();
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      const Json& value = item.value();
      const auto& readers = list.readers();
      auto it = std::find_if(readers.begin(), readers.end(), [&](auto& r) { return r.first == key; });
      if (it == readers.end()) throw FieldError("unknown field \"" + key + "\"");
      try {
        it->second(out, value, ctx);
      } catch (const FieldError& e) {
        throw FieldError("field \"" + key + "\": " + e.what());
      }
    }
  }
};

}  // namespace platform
