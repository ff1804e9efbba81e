#pragma once
// The enabled components of one type, kept by the type itself as they are enabled and disabled,
// so that what is looked up every frame (the terrain, the main camera, the virtual cameras, the
// vegetation) is found without walking the scenes, whose objects grow with every animal.
//
//   void Terrain::onEnable() { EnabledComponents<Terrain>::add(this); }
//   void Terrain::onDisable() { EnabledComponents<Terrain>::remove(this); }
//   for (Terrain* t : EnabledComponents<Terrain>::in(world)) ...
//
// One list per type for the whole program (tests run several worlds): `in` gives the ones of
// one world, active and enabled, in the order they were enabled.

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class EnabledComponents {
 public:
  static void add(T* component) { list().push_back(component); }
  static void remove(T* component) { std::erase(list(), component); }
  // The first of this world, active and enabled, that `pred` accepts; nullptr when none.
  template <class Pred>
  [[nodiscard]] static T* first(const World& world, Pred pred) {
    for (T* c : list()) {
      if (&c->world() == &world && c->isActiveAndEnabled() && pred(*c)) return c;
    }
    return nullptr;
  }
  [[nodiscard]] static std::vector<T*> in(const World& world) {
    std::vector<T*> out;
    for (T* c : list()) {
      if (&c->world() == &world && c->isActiveAndEnabled()) out.push_back(c);
    }
    return out;
  }

 private:
  static std::vector<T*>& list() {
    static std::vector<T*> components;
    return components;
  }
};

}  // namespace platform
