/*
 * Plays a long clip from disk through one open file, either raw WAV data or an Ogg Vorbis decoder.
 * The constructor opens it and calls rewind(); fill() then assembles each block from read() calls,
 * rewinding between them when looping. Both formats share position_ and frames_, counted in
 * frames, and position_ never passes frames_.
 */
#include "platform/audio/ClipStream.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

struct ClipStream::Handle {
  std::FILE* file = nullptr;       // a WAV file
  stb_vorbis* vorbis = nullptr;    // an Ogg file
  std::vector<unsigned char> raw;  // a WAV block's bytes before decoding
  ~Handle() {
    if (file != nullptr) std::fclose(file);
    if (vorbis != nullptr) stb_vorbis_close(vorbis);
  }
};

// layout_ is held by reference, so the clip must outlive the stream. If opening throws, handle_
// already exists and closes whatever was opened.
ClipStream::ClipStream(const AudioClip& clip)
    : layout_(clip.layout()),
      where_(clip.layout().file.string()),
      channels_(static_cast<std::size_t>(clip.channels())),
      frames_(clip.frames()),
      handle_(std::make_unique<Handle>()) {
  if (!clip.streamed()) throw AudioClipError(clip.name() + ": not a streamed clip");
  if (layout_.encoding == AudioClip::Encoding::Ogg) {
    int error = 0;
    handle_->vorbis = stb_vorbis_open_filename(where_.c_str(), &error, nullptr);
    if (handle_->vorbis == nullptr) throw AudioClipError(where_ + ": cannot be opened as Ogg Vorbis");
  } else {
    handle_->file = std::fopen(where_.c_str(), "rb");
    if (handle_->file == nullptr) throw AudioClipError(where_ + ": cannot be opened");
  }
  rewind();
}

// Defaulted here because unique_ptr needs the complete Handle to delete it.
ClipStream::~ClipStream() = default;

void ClipStream::rewind() {
  position_ = 0;
  if (handle_->vorbis != nullptr) {
    if (stb_vorbis_seek_start(handle_->vorbis) == 0) throw AudioClipError(where_ + ": cannot go back to its start");
  } else if (std::fseek(handle_->file, static_cast<long>(layout_.dataOffset), SEEK_SET) != 0) {
    throw AudioClipError(where_ + ": cannot go back to its start");
  }
}

std::size_t ClipStream::read(std::int16_t* out, std::size_t frames) {
  frames = std::min(frames, frames_ - position_);
  if (frames == 0) return 0;
  std::size_t got = 0;
  if (handle_->vorbis != nullptr) {
    // The decoder may end a little before the length its last page gives: that is the end.
    while (got < frames) {
      // Takes its limit in shorts but returns frames: 512 stereo frames are asked for as 1024.
      const int n = stb_vorbis_get_samples_short_interleaved(handle_->vorbis, static_cast<int>(channels_), out + got * channels_,
                                                             static_cast<int>((frames - got) * channels_));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Shortens the length for good, so fill() sees the end here and later loops wrap at the same
    // frame.
    if (got < frames) frames_ = position_ + got;
  } else {
    const std::size_t width = layout_.bits / 8u;
    handle_->raw.resize(frames * channels_ * width);
    // One item is a whole frame (4 bytes for 16-bit stereo), so got counts frames.
    got = std::fread(handle_->raw.data(), channels_ * width, frames, handle_->file);
    if (got < frames) {
      throw AudioClipError(where_ + ": ends early, at frame " + std::to_string(position_ + got) + " of " +
                           std::to_string(frames_) + " (the file was cut short or changed while playing)");
    }
    decodeWavSamples(handle_->raw.data(), got * channels_, layout_.format, layout_.bits, out);
  }
  position_ += got;
  return got;
}

std::size_t ClipStream::fill(std::int16_t* out, std::size_t frames, bool loop) {
  std::size_t written = 0;
  while (written < frames) {
    if (position_ >= frames_) {
      if (!loop) break;
      rewind();
    }
    // With 10 frames left and 30 wanted, a loop reads 10, rewinds, then reads 20.
    const std::size_t n = read(out + written * channels_, frames - written);
    // Without this an empty clip would loop forever.
    if (n == 0 && position_ == 0) break;  // nothing to loop over
    written += n;
  }
  return written;
}

}  // namespace platform
