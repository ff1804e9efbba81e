#pragma once
// The interface layer's 2D overlaps. Once per frame, after lateUpdate (so after the frame's
// animation, and also while the game is paused), it tests every pair of enabled areas of which at
// least one is a trigger and reports to both objects' behaviours:
// - trigger enter the first frame a pair overlaps (touching counts), once;
// - trigger exit the first frame it no longer does, or after either area was switched off or
//   destroyed (to the side still on). Off and on again within one frame exits and enters again.
// The Contact names the other area, its object and the object's tag.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace platform {

class Collider2D;

class Physics2D : public Service {
 public:
  // Tests the overlaps now; lateFrame calls it once a frame.
  void update(World& world);

  void colliderEnabled(Collider2D& collider);
  void colliderDisabled(Collider2D& collider);

 private:
  // ---- Service: called by the World's frame only ----
  void lateFrame(World& world, float dt) override;
  void sceneUnloading(World& world, Scene& scene) override;

  struct Entry {
    Ref<Collider2D> collider;
    std::uint64_t id;  // a new one each time the area is switched on
  };
  struct Pair {
    std::uint64_t lo, hi;  // ids, lo < hi
    Contact a, b;          // a: the area with id lo
  };
  std::vector<Entry> entries_;
  std::vector<Pair> pairs_;  // overlapping at the last update, sorted
  std::uint64_t nextId_ = 1;
};

}  // namespace platform
