// Sound recipes (content/audio/recipes/*.json): read and rendered into a clip.

#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synthesiser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  try {
    (void)platform::Synthesiser::renderFile(fuzz::writeScratch("fuzz.json", fuzz::text(data, size)));
  } catch (const platform::AudioClipError&) {
  }
  return 0;
}
