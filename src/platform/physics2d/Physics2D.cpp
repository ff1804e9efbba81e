/*
 * Compares the area pairs overlapping now with those of the last update and sends trigger enter
 * and exit for the differences. Enabled colliders wait in entries_; update() measures each active
 * one once, tests the pairs, and merges two lists sorted by id to find what began and what ended.
 */
#include "platform/physics2d/Physics2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics2d/Collider2D.h"

namespace platform {

// A fresh id on each enabling makes a re-enabled area a new one, so its old pairs exit and its new
// ones enter.
void Physics2D::colliderEnabled(Collider2D& collider) { entries_.push_back({Ref<Collider2D>(collider), nextId_++}); }

void Physics2D::colliderDisabled(Collider2D& collider) {
  // Also sweeps out entries whose collider no longer exists.
  std::erase_if(entries_, [&](const Entry& e) { return e.collider.get() == &collider || !e.collider; });
}

void Physics2D::lateFrame(World& world, float /*dt*/) { update(world); }

// Forgotten pairs send no exit; areas that survive and still overlap enter again at the next
// update.
void Physics2D::sceneUnloading(World& /*world*/, Scene& /*scene*/) { pairs_.clear(); }

void Physics2D::update(World& world) {
  struct Placed {
    std::uint64_t id;
    Collider2D* collider;
    Area2D area;
  };
  std::vector<Placed> placed;
  placed.reserve(entries_.size());
  for (const Entry& e : entries_) {
    Collider2D* c = e.collider.get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    placed.push_back({e.id, c, c->area()});
  }
  auto contactOf = [](Collider2D& area) {
    Contact c;
    c.collider = Ref<Component>(area);
    c.gameObject = Ref<GameObject>(area.gameObject());
    c.tag = area.gameObject().tag();
    return c;
  };
  std::vector<Pair> now;
  for (size_t i = 0; i < placed.size(); ++i) {
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const Placed* a = &placed[i];
      const Placed* b = &placed[j];
      if (!a->collider->isTrigger && !b->collider->isTrigger) continue;
      if (!overlaps(a->area, b->area)) continue;
      if (a->id > b->id) std::swap(a, b);
      now.push_back({a->id, b->id, contactOf(*a->collider), contactOf(*b->collider)});
    }
  }
  auto less = [](const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
  std::sort(now.begin(), now.end(), less);
  std::vector<Pair> exits, enters;
  size_t p = 0;
  // Both lists must be sorted alike for this merge. Old pairs (1,2), (1,4) against new (1,3),
  // (1,4) give exit (1,2), enter (1,3), and (1,4) carries on silently.
  for (Pair& k : now) {
    while (p < pairs_.size() && less(pairs_[p], k)) exits.push_back(std::move(pairs_[p++]));
    if (p < pairs_.size() && pairs_[p].lo == k.lo && pairs_[p].hi == k.hi) {
      k = std::move(pairs_[p++]);
      continue;
    }
    enters.push_back(k);
  }
  while (p < pairs_.size()) exits.push_back(std::move(pairs_[p++]));
  // Stored before any message goes out, so a behaviour that switches areas on or off while being
  // told does not disturb the comparison.
  pairs_ = std::move(now);

  auto deliver = [&](Pair& pair, World::ContactKind kind) {
    // Tags are refreshed while the object lives; once it is gone, the last stored tag still
    // reaches the other side.
    if (pair.a.gameObject) pair.a.tag = pair.a.gameObject->tag();
    if (pair.b.gameObject) pair.b.tag = pair.b.gameObject->tag();
    if (GameObject* o = pair.a.gameObject.get()) world.sendContact(*o, kind, pair.b);
    if (GameObject* o = pair.b.gameObject.get()) world.sendContact(*o, kind, pair.a);
  };
  for (Pair& pair : exits) deliver(pair, World::ContactKind::TriggerExit);
  for (Pair& pair : enters) deliver(pair, World::ContactKind::TriggerEnter);
}

}  // namespace platform
