#pragma once
// The game's window and its OpenGL context (SDL2): opened when the service is made, polled at
// the start of every frame, presented after the renderer has drawn.
//
// Windowed and resizable by default; F11 or Alt+Enter toggles fullscreen. An offscreen display
// (SDL's "offscreen" video driver, EGL without a display server) draws the same pictures with no
// window, for screenshots, tests and benchmarks. When neither a display nor the offscreen driver
// can be had, the constructor throws DisplayError with a message saying so.
//
// Other modules plug in through two hooks:
//   addEventListener(fn)  every SDL event polled in beginFrame is passed to fn, in the order the
//                         listeners were added (the input and UI layer reads keys, mouse, touch)
//   addOverlay(fn)        fn() is called after the 3D scene and the minimap are drawn and before
//                         the frame is presented, with the GL context current and the viewport
//                         set to the whole drawable (the UI layer draws its widgets there)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Service.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DisplayOptions {
  int width = 1280;            // pixels, the window's (or offscreen surface's) first size
  int height = 720;
  bool offscreen = false;      // no window: SDL's offscreen driver
  bool fullscreen = false;     // start fullscreen (desktop resolution)
  bool vsync = true;           // present in step with the screen's refresh

  bool gles = false;           // ask for OpenGL ES 3.0 (what phones have) instead of desktop GL 3.3
  std::string title = "Emberwing";
};

class Display : public Service {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;
  using Overlay = std::function<void()>;

  explicit Display(const DisplayOptions& options);
  ~Display() override;

  // ---- the hooks ----
  void addEventListener(EventListener listener);
  void addOverlay(Overlay overlay);

  // ---- what drawing code needs ----
  [[nodiscard]] SDL_Window* window() const { return window_; }
  [[nodiscard]] void* glContext() const { return context_; }  // an SDL_GLContext
  [[nodiscard]] glm::ivec2 drawableSize() const;               // pixels
  [[nodiscard]] bool isGles() const { return gles_; }
  // The first line of every shader: "#version 330 core" or "#version 300 es".
  [[nodiscard]] const char* glslVersion() const;
  [[nodiscard]] bool offscreen() const { return options_.offscreen; }

  // ---- window state ----
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void setVsync(bool on);
  // True when presenting waits for the screen's refresh; never offscreen, nor for a window on
  // SDL's offscreen driver.
  [[nodiscard]] bool vsync() const;

  // ---- the frame's pixels ----
  // Keeps the next finished frame's pixels for saveLastFrame (read back once, not every frame).
  void captureNextFrame();
  // Fills the whole back buffer with one colour (RGB, 0..1): a plain ground for drawing only
  // the UI over it (the UI's own pictures and checks).
  void clear(const glm::vec3& colour) const;
  // The current back buffer as RGBA rows, top row first.
  [[nodiscard]] std::vector<std::uint8_t> readPixels() const;
  // The last captured frame as RGBA rows, top row first; empty before one.
  [[nodiscard]] const std::vector<std::uint8_t>& lastFrame() const { return lastFrame_; }
  // Writes the last captured frame as a PNG; false with a logged error on failure.
  bool saveLastFrame(const std::filesystem::path& file) const;
  // Writes RGBA pixels (top row first) as a PNG.
  static bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

 private:
  friend class Renderer;

  // ---- Service: called by the World's frame only ----
  void beginFrame(World& world) override;
  // Runs the overlays, keeps the frame's pixels if asked, and presents. Called by the renderer.
  void finishFrame();

  DisplayOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool fullscreen_ = false;
  bool unseen_ = false;  // drawn where no screen shows it: nothing paces presenting
  std::vector<EventListener> listeners_;
  std::vector<Overlay> overlays_;
  // Waits for the frame before the last one when nothing else paces presenting.
  void limitFramesInFlight();
  static constexpr std::uint64_t kFrameWaitLimitNs = 1'000'000'000;  // a wedged driver cannot hang the loop

  std::vector<std::uint8_t> lastFrame_;  // RGBA, top row first
  glm::ivec2 lastFrameSize_{0};
  bool captureNext_ = false;
  void* previousFrameDone_ = nullptr;  // a GLsync fence after the previous frame's commands
};

}  // namespace platform
