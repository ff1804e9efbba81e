#pragma once
// A plain OpenGL loop outside the engine, to compare the game's drawing with: its own SDL window
// (on whatever video driver is in use, e.g. SDL_VIDEODRIVER=offscreen) and GL 3.3 context at
// 1280×720, one static mesh of a bumpy grid of about `triangles` flat-shaded triangles filling
// the view, drawn with the renderer's own lit shader in one call, finished and presented each
// frame. Also the two GL steps a benchmark of the engine's frame needs, so that programs outside
// the engine layer see no SDL or GL type.

#include <cstddef>
#include <memory>

namespace platform {
class Display;
}

namespace bench {

class PlainGlLoop {
 public:
  // std::runtime_error when no window, context or shader can be made.
  explicit PlainGlLoop(std::size_t triangles);
  ~PlainGlLoop();
  PlainGlLoop(const PlainGlLoop&) = delete;
  PlainGlLoop& operator=(const PlainGlLoop&) = delete;

  // Makes this loop's context current and draws, finishes and presents one frame.
  void frame();
  [[nodiscard]] std::size_t triangles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Makes the display's context current (the loop above has its own).
void makeCurrent(platform::Display& display);
// Waits until everything drawn so far is finished (glFinish), so a frame's time includes it.
void finishDrawing();

}  // namespace bench
