/*
 * Measures the frame rate in update and writes it in fixedUpdate, with avgFrameRate carrying the
 * value between them.
 */
#include "ui/FPSCount.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

void FPSCount::update() {
  const float real = time().unscaledDeltaTime;
  // A zero frame time keeps the last rate; 0.016 s gives 62.
  if (real > 0) avgFrameRate = static_cast<int>(1.0f / real);
}

void FPSCount::fixedUpdate() {
  if (FPS) FPS->text = std::to_string(avgFrameRate) + " FPS";
}

void FPSCount::Register(platform::TypeRegistry& registry) {
  registry.add<FPSCount>("FPSCount").field("FPS", &FPSCount::FPS);
}
