// Picture descriptions (content/ui/pictures/*.json).

#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/core/SceneDesc.h"
#include "platform/ui/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    const platform::Json json = platform::parseJsonText(fuzz::text(data, size), "fuzz.json");
    (void)platform::Picture::fromJson(json);
  } catch (const std::runtime_error&) {  // SceneError, and the picture's own refusals
  }
  return 0;
}
