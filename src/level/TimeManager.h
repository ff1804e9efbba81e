#pragma once
// The level countdown. Other scripts load the time allowed (the level's checker, the tutorial,
// the free-mode start) and start or stop the count through the class-wide fields; every frame
// while it runs it counts game time down, shows minutes and seconds ("09 : 59"), and when one
// second or less is left it ends the level: a career level fails, a free-mode run shows its
// result. It runs on game time, so a pause freezes it. After an end by time `TotalTime` is
// exactly 0; an end by anything else leaves the seconds that were left.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
class Text;
}  // namespace platform

class TimeManager : public platform::Behaviour {
 public:
  static inline float TotalTime = 0;        // seconds left
  platform::Ref<platform::Text> TimerText;  // the on-screen countdown
  static inline bool IstimeStart = false;   // the countdown is running
  static inline float RemainingTime = 0;    // the last value counted; the time bonus reads it

  void start() override;
  void update() override;

  // "mm : ss" of the whole seconds of `seconds` (minutes with a leading 0 below ten minutes).
  [[nodiscard]] static std::string Format(float seconds);

  static void Register(platform::TypeRegistry& registry);
};
