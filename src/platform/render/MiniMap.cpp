#include "platform/render/MiniMap.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/MiniMapItem.h"

namespace platform {

MiniMap* MiniMap::find(const World& world) { return world.enabled<MiniMap>().first(); }

namespace {
std::vector<MiniMapItem*>& shownList() {
  static std::vector<MiniMapItem*> list;  // script thread only
  return list;
}
}  // namespace

const std::vector<MiniMapItem*>& MiniMapItem::shown() { return shownList(); }

void MiniMapItem::onEnable() {
  if (!removed_) shownList().push_back(this);
}

void MiniMapItem::onDisable() { unlist(); }

void MiniMapItem::unlist() { std::erase(shownList(), this); }

void MiniMapItem::Remove() {
  if (removed_) return;
  removed_ = true;
  // Destroyed at the frame's next safe point; onDisable then takes it off the map.
  world().destroy(*this);
}

void MiniMapItem::RemoveImmediate() {
  if (removed_) return;
  removed_ = true;
  unlist();
  world().destroy(*this);
}

}  // namespace platform
