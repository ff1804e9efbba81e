#pragma once
// The corner map: the terrain seen from above, north up, centred on the target object (an arrow
// shows its heading), with a dot for every object carrying a MiniMapItem within range.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {

class MiniMap : public Component {
 public:
  MiniMap() { listAs<MiniMap>(); }
  Ref<GameObject> target;      // the object at the centre (the player's creature)
  float range = 70;            // metres from the centre to the map's edge
  float screenSize = 0.3f;     // the map's side as a fraction of the screen's height
  float margin = 0.02f;        // gap to the screen's corner, same unit
  bool rightCorner = true;     // top-right corner, else top-left

  [[nodiscard]] static MiniMap* find(const World& world);
};

}  // namespace platform
