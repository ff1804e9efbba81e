#pragma once
// A label that beats while this component is enabled: its font size swells and shrinks about
// the size it had when the beat began, and returns to that size when the component is disabled
// (the prize wheel's "SPIN NOW !" call).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
class TypeRegistry;
}  // namespace platform

class LabelPulse : public platform::Behaviour {
 public:
  float amount = 0.12f;     // the largest swell, a share of the font size
  float beatsPerSecond = 1.5f;

  void onEnable() override;
  void update() override;
  void onDisable() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Ref<platform::Text> label_;  // the label on this object
  float restSize_ = 0;                   // its font size between beats
  double phase_ = 0;                     // seconds into the beat
};
