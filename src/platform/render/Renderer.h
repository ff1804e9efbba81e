#pragma once
// Draws the world through the main camera every frame: sky, terrain (tiles with level of
// detail), vegetation (instanced), every MeshRenderer, water, particles, health-bar billboards
// and the minimap; then the display's overlays (the UI), then presents.
//
// Look and light come from content/settings.json, section "render" (docs/content.md).

#include <cstddef>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Service.h"

namespace platform {

class Display;

class Renderer : public Service {
 public:
  // The display must outlive the renderer; its GL context is current on this thread.
  explicit Renderer(Display& display);
  ~Renderer() override;

  struct FrameStats {
    std::size_t triangles = 0;   // submitted this frame
    std::size_t drawCalls = 0;
  };
  [[nodiscard]] const FrameStats& lastFrame() const;
  // Where a world point shows on screen (pixels from the top-left) through the main camera as
  // last drawn; false when it is behind the camera. For labels the UI draws over the scene.
  [[nodiscard]] bool worldToScreen(const glm::vec3& world, glm::vec2& screen) const;

 private:
  // ---- Service: called by the World's frame only ----
  void render(World& world) override;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
