#pragma once
// A marker on the minimap for its object (a checkpoint, the goat of the tutorial, an animal).
// The marker shows while the component is enabled on an active object. Removing it:
//   Remove()           the marker goes at the end of the frame (it still shows this frame)
//   RemoveImmediate()  the marker goes at once
// Either way the component is destroyed, so switching the object on again shows no marker.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class MiniMapItem : public Component {
 public:
  glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};
  float size = 9;  // pixels across at the 720-pixel reference height

  void Remove();
  void RemoveImmediate();

  void onEnable() override;
  void onDisable() override;

  // Every marker that shows now, in the order they appeared.
  [[nodiscard]] static const std::vector<MiniMapItem*>& shown();

 private:
  void unlist();
  bool removed_ = false;
};

}  // namespace platform
