// Animator controllers (content/animation/*.controller.json).

#include "FuzzSupport.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/SceneDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    const platform::Json json = platform::parseJsonText(fuzz::text(data, size), "fuzz.controller.json");
    (void)platform::AnimatorController::fromJson(json, "fuzz.controller.json");
  } catch (const platform::SceneError&) {
  }
  return 0;
}
