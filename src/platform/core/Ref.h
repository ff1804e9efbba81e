#pragma once
// Weak handles to engine objects (scene objects and components).
//
// Every engine object owns a small shared "life" token. A Ref<T> keeps the raw pointer and a
// share of that token, never the object itself: the token outlives the object, so a Ref to a
// destroyed object reads as absent (its truth test is "the object is alive") and never touches
// freed memory. Dereferencing an absent Ref throws DeadHandleError, which the frame loop
// reports and survives, the way a script error should not take the whole game down.

#include <cassert>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace platform {

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

// Thrown when a script dereferences a handle whose object has been destroyed (or was never set).
class DeadHandleError : public std::logic_error {
 public:
  DeadHandleError() : std::logic_error("use of a destroyed or unset object reference") {}
};

// Base of everything a Ref can point at. Not copyable: objects have identity.
class EngineObject {
 public:
  EngineObject() : life_(std::make_shared<detail::Life>()) {}
  virtual ~EngineObject() { life_->alive = false; }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  [[nodiscard]] bool alive() const { return life_->alive; }
  [[nodiscard]] const std::shared_ptr<detail::Life>& lifeToken() const { return life_; }

 protected:
  // Handles read absent from here on, although the memory is released a moment later.
  void markDead() { life_->alive = false; }

 private:
  std::shared_ptr<detail::Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null pointer
  Ref(T* object) {        // NOLINT(google-explicit-constructor): handles stand in for pointers
    if (object != nullptr) {
      ptr_ = object;
      life_ = static_cast<const EngineObject*>(object)->lifeToken();
    }
  }
  Ref(T& object) : Ref(&object) {}  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

  // True while the object exists.
  explicit operator bool() const { return ptr_ != nullptr && life_ && life_->alive; }
  [[nodiscard]] bool alive() const { return static_cast<bool>(*this); }

  // The object, or nullptr when it is gone.
  [[nodiscard]] T* get() const { return *this ? ptr_ : nullptr; }

  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }

  // The same object seen as another type, or an empty Ref if it is not one.
  template <class U>
  [[nodiscard]] Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // Two handles are equal when they name the same live object; every dead handle equals null.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T& checked() const {
    if (!*this) throw DeadHandleError();
    return *ptr_;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace platform
