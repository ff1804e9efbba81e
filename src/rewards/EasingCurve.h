#pragma once
// An easing curve of a prize-wheel spin, authored in content (the wheel's "animationCurves"):
// the share of the whole turn done after a share t (0..1) of the spin's time,
// 1 − (1 − t)^power, so it starts fast and settles (power 1: an even turn).

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

struct EasingCurve {
  float power = 3;

  [[nodiscard]] float evaluate(float t) const { return 1.0f - std::pow(1.0f - std::clamp(t, 0.0f, 1.0f), power); }

  static void describeFields(platform::FieldList<EasingCurve>& f) { f.field("power", &EasingCurve::power); }
};
