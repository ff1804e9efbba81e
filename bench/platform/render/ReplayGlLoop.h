#pragma once
// A plain OpenGL loop outside the engine that draws one captured game frame again
// (FrameCapture.h): the same shaders' sources compiled with bare GL calls, every draw's buffers
// and textures uploaded once into its own static buffers, vertex arrays and textures, and each
// frame the captured draws issued in their order with the same calls, each under its own state
// and uniforms (set where they change from the draw before), in the display's GL context. It
// presents the way the game does and waits for the frame to finish. Nothing of the engine runs
// in its frames, so its time is the frame's bare drawing: what the game's frame costs beyond it
// is the engine's own work (scripts, culling, batching, uniform uploads, the UI's building).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "FrameCapture.h"

namespace platform {
class Display;
}

namespace bench {

class ReplayGlLoop {
 public:
  // Takes the frame's contents into GL (its bytes and pixels are dropped once uploaded).
  // std::runtime_error when a captured shader does not compile or link here.
  ReplayGlLoop(platform::Display& display, CapturedFrame frame);
  ~ReplayGlLoop();
  ReplayGlLoop(const ReplayGlLoop&) = delete;
  ReplayGlLoop& operator=(const ReplayGlLoop&) = delete;

  // Makes the display's context current, draws the frame, presents it and waits until it is
  // finished. With `pixels`, the drawn frame is read back before it is presented (RGBA rows,
  // top row first, as Display::readPixels gives them).
  void frame(std::vector<std::uint8_t>* pixels = nullptr);
  [[nodiscard]] std::size_t drawCalls() const;
  [[nodiscard]] std::size_t triangles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How far apart two pictures of the same size are (RGBA, 8 bits a channel).
struct PictureDifference {
  double share = 1;   // of the pixels with a channel more than the tolerance apart
  int largest = 255;  // the largest difference of a channel
};
// Pictures of different sizes differ everywhere.
PictureDifference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance);

// A replaying loop of a game frame, checked against it.
struct CheckedReplay {
  std::unique_ptr<ReplayGlLoop> loop;
  PictureDifference difference;  // the replayed frame's pixels against the game frame's
};
// Captures the frame `drawGameFrame` draws (one whole frame of the world on the display), makes
// the replaying loop of it, draws it once and compares the two pictures. std::runtime_error when
// more than kReplayMostDiffering of the pixels are over kReplayTolerance apart: then the loop
// would not be drawing this frame. With `framesTo`, writes both there as "game-frame.png" and
// "replayed-frame.png".
constexpr int kReplayTolerance = 2;
constexpr double kReplayMostDiffering = 0.001;  // llvmpipe draws the same calls the same way: none differ
CheckedReplay checkedReplay(platform::Display& display, const std::function<void()>& drawGameFrame,
                            const std::filesystem::path& framesTo = {});

}  // namespace bench
