#include "platform/render/VirtualCamera.h"

#include "platform/core/EnabledComponents.h"

namespace platform {

void VirtualCamera::onEnable() {
  static std::uint64_t counter = 0;  // script thread only
  activation_ = ++counter;
  needsSnap = true;
  EnabledComponents<VirtualCamera>::add(this);
}

void VirtualCamera::onDisable() { EnabledComponents<VirtualCamera>::remove(this); }

}  // namespace platform
