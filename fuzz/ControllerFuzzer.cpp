// Animator controllers (content/animation/*.controller.json), read by the game's loader.

#include "FuzzSupport.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/SceneDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  // The written file and the name given to load below belong together: "fuzz" is looked up as
  // animation/fuzz.controller.json under the folder returned here.
  const auto content = fuzz::scratchContent("animation/fuzz.controller.json", fuzz::text(data, size));
  try {
    (void)platform::AnimatorController::load(content, "fuzz");
  } catch (const platform::SceneError&) {
  }
  return 0;
}
