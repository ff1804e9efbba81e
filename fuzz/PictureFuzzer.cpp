// Picture descriptions (content/ui/pictures/*.json).

#include <exception>

#include "FuzzSupport.h"
#include "platform/core/SceneDesc.h"
#include "platform/ui/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    const platform::Json json = platform::parseJsonText(fuzz::text(data, size), "fuzz.json");
    (void)platform::Picture::fromJson(json);
  } catch (const std::exception&) {  // refused as the picture library refuses it: logged, no picture
  }
  return 0;
}
