#pragma once
// A plain OpenGL loop outside the engine, to compare the game's drawing with: the renderer's own
// lit shader (its GLSL compiled here with bare GL calls, in the variant that never discards, as
// the game draws its terrain) drawing, in one static buffer and one call, as many triangles as a
// game frame drew: the terrain's own triangles nearest the point the camera films, flat-shaded
// and coloured as meadow. It draws in the display's GL context through the game camera's view,
// presents the same way and waits for the frame to finish; nothing of the engine runs in its
// frames. Also the two GL steps a benchmark of the engine's frame needs, so that programs
// outside the engine layer see no SDL or GL type.

#include <cstddef>
#include <memory>

#include <glm/glm.hpp>

namespace platform {
class Display;
class Heightmap;
}  // namespace platform

namespace bench {

class PlainGlLoop {
 public:
  // `focus`: the point the camera films (world, metres). std::runtime_error when the shader
  // does not compile.
  PlainGlLoop(platform::Display& display, const platform::Heightmap& map, const glm::vec3& focus, std::size_t triangles);
  ~PlainGlLoop();
  PlainGlLoop(const PlainGlLoop&) = delete;
  PlainGlLoop& operator=(const PlainGlLoop&) = delete;

  // Makes the display's context current, draws one frame through this camera (projection times
  // view, and the eye), presents it and waits until it is finished.
  void frame(const glm::mat4& viewProj, const glm::vec3& eye);
  [[nodiscard]] std::size_t triangles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Makes the display's context current.
void makeCurrent(platform::Display& display);
// Waits until everything drawn so far is finished (glFinish), so a frame's time includes it.
void finishDrawing();

}  // namespace bench
