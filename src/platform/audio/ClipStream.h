#pragma once
// Reads a streamed clip's samples from its file, in order, a block at a time: what a playing
// music loop is refilled from. Each playing source has its own stream (its own place in the
// file); the clip itself stays shared and read-only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

class ClipStream {
 public:
  // Opens the clip's file at its first frame; AudioClipError naming the file when it cannot.
  explicit ClipStream(const AudioClip& clip);
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // Writes up to `frames` interleaved frames to `out`, going on from where the last call ended.
  // Looping, the clip's end joins its first frame within the same block, so a loop has neither
  // a gap nor a repeated frame. Returns the frames written: fewer than asked only when the clip
  // has ended and does not loop. AudioClipError naming the file when the file cannot be read
  // (it was cut short or changed since it was opened).
  std::size_t fill(std::int16_t* out, std::size_t frames, bool loop);
  // Back to the first frame.
  void rewind();

 private:
  // Up to `frames` frames from the current place, stopping at the clip's end.
  std::size_t read(std::int16_t* out, std::size_t frames);

  const AudioClip::FileLayout& layout_;
  std::string where_;      // the file, for messages
  std::size_t channels_;
  std::size_t frames_;     // the clip's length
  std::size_t position_ = 0;
  struct Handle;           // the open file or Ogg decoder
  std::unique_ptr<Handle> handle_;
};

}  // namespace platform
