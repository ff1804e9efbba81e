#include "platform/render/VirtualCamera.h"

namespace platform {

void VirtualCamera::onEnable() {
  static std::uint64_t counter = 0;  // script thread only
  activation_ = ++counter;
  needsSnap = true;
}

}  // namespace platform
