#pragma once
// The enabled components of one listed type, in the order they were enabled. A component type
// is listed when its constructor calls Component::listAs<T>(); the World adds it when it is
// enabled (just before onEnable) and takes it out when it stops being so (just before
// onDisable), so the services that serve such components read their list instead of walking
// the scenes every frame:
//
//   for (MeshRenderer* r : world.enabled<MeshRenderer>()) draw(*r);
//
// Only components that are active and enabled now come out (one being destroyed stays in the
// list until the frame's safe point, and is skipped). Iterating by index, a component enabled
// during the walk is visited too, at the end.

#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

namespace detail {

class EnabledList {
 public:
  void add(Component& c);
  void remove(Component& c);
  // Drops the gaps removals left (at the frame's safe points, never during a walk).
  void compact();
  [[nodiscard]] const std::vector<Component*>& items() const { return items_; }

 private:
  std::vector<Component*> items_;  // null where a component was removed
  bool holes_ = false;
};

}  // namespace detail

template <class T>
class EnabledRange {
 public:
  explicit EnabledRange(const std::vector<Component*>& items) : items_(&items) {}

  class iterator {
   public:
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const std::vector<Component*>* items, std::size_t i) : items_(items), i_(i) { skip(); }
    T* operator*() const { return static_cast<T*>((*items_)[i_]); }
    iterator& operator++() {
      ++i_;
      skip();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return i_ >= items_->size(); }

   private:
    void skip() {
      while (i_ < items_->size() && ((*items_)[i_] == nullptr || !(*items_)[i_]->isActiveAndEnabled())) ++i_;
    }
    const std::vector<Component*>* items_ = nullptr;
    std::size_t i_ = 0;
  };

  [[nodiscard]] iterator begin() const { return {items_, 0}; }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }
  // The first one, or null.
  [[nodiscard]] T* first() const {
    iterator it = begin();
    return it == end() ? nullptr : *it;
  }

 private:
  const std::vector<Component*>* items_;
};

}  // namespace platform
