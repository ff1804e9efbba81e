#pragma once
// The UI of a world drawn offscreen over a plain ground, for tests that look at its pixels: the
// engine's offscreen display gives the GL context (it is not added as a service, so nothing is
// drawn unless asked), the world's UI service draws into it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/World.h"
#include "platform/render/Display.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiService.h"

namespace test {

class UiPictures {
 public:
  UiPictures(platform::World& world, int width, int height)
      : world_(world), display_(options(width, height)), ui_(*world.service<platform::UiService>()), width_(width),
        height_(height) {
    ui_.setWindowSize({width, height});
    platform::UiRenderer::Options o;
    o.window = display_.window();
    o.glContext = display_.glContext();
    o.contentDir = EMBERWING_CONTENT_DIR;
    ui_.attachRenderer(std::make_unique<platform::UiRenderer>(o));
  }
  // The UI's renderer goes while its GL context is still there.
  ~UiPictures() { ui_.attachRenderer(nullptr); }
  UiPictures(const UiPictures&) = delete;
  UiPictures& operator=(const UiPictures&) = delete;

  // The UI as it stands, over a ground of one colour: RGBA rows, top row first.
  [[nodiscard]] std::vector<std::uint8_t> draw(const glm::vec3& ground) {
    display_.clear(ground);
    ui_.drawOverlay(world_);
    return display_.readPixels();
  }
  void save(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba) const {
    platform::Display::writePng(file, width_, height_, rgba);
  }

 private:
  static platform::DisplayOptions options(int width, int height) {
    platform::DisplayOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.vsync = false;
    return o;
  }

  platform::World& world_;
  platform::Display display_;
  platform::UiService& ui_;
  int width_;
  int height_;
};

}  // namespace test
