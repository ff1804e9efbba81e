/*
 * Opens an SDL window with an OpenGL context, falling back from desktop GL to GLES where the build
 * allows it, and runs each frame's start and end. beginFrame drains the event queue into the
 * listeners; finishFrame then runs the overlays, copies the pixels if a capture was asked for,
 * swaps, and holds the loop back when no screen refresh does. A capture must be requested before
 * finishFrame, and saveLastFrame writes whatever the latest one stored. The GL calls rely on the
 * context the constructor makes current.
 */
#include "platform/render/Display.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Gl.h"

namespace platform {

namespace {

// Tries one kind of context; true when the window and context both exist.
bool tryContext(const DisplayOptions& o, bool gles, SDL_Window*& window, SDL_GLContext& context) {
  // SDL keeps these attributes globally and applies them when a window or context is created, so
  // the reset stops a failed attempt's values leaking into the next.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (window == nullptr) return false;
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    // A failed attempt leaves no window behind: the constructor may overwrite the pointer on its
    // next attempt, and if it throws, the destructor never runs.
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

Display::Display(const DisplayOptions& options) : options_(options), fullscreen_(options.fullscreen) {
  if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw DisplayError(std::string("no display could be opened (") + SDL_GetError() +
                       "); run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without a screen");
  }
  // With no display server SDL falls back to its offscreen driver by itself: a window nobody
  // sees. Unless that was asked for (SDL_VIDEODRIVER=offscreen), say there is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  unseen_ = options_.offscreen || invisible;
  // With SDL_VIDEODRIVER=offscreen the names match and the display opens with unseen_ set; with
  // the variable unset, landing on the same driver ends in the throw.
  if (!options_.offscreen && invisible && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw DisplayError("no display found (no X11 or Wayland server); run with --headless, or set "
                       "SDL_VIDEODRIVER=offscreen to draw without a screen");
  }
  SDL_GLContext context = nullptr;
#if defined(EMBERWING_GLES)
  const bool ok = tryContext(options_, true, window_, context);
  gles_ = true;
#else
  bool ok = !options_.gles && tryContext(options_, false, window_, context);
  if (!ok) {
    ok = tryContext(options_, true, window_, context);
    gles_ = ok;
  }
#endif
  if (!ok) {
    // Copied first, because SDL_QuitSubSystem may change SDL's error text.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw DisplayError("no OpenGL 3.3 or OpenGL ES 3.0 context could be made (" + why +
                       "); run with --headless, or check the graphics driver (libgl1, libegl1)");
  }
  context_ = context;
  SDL_GL_MakeCurrent(window_, context);
  setVsync(options_.vsync);
  log::info("display: {} {}x{}, {} ({})", options_.offscreen ? "offscreen" : "window", options_.width,
            options_.height, reinterpret_cast<const char*>(glGetString(GL_VERSION)), SDL_GetCurrentVideoDriver());
}

// Goes in reverse order of creation: deleting the fence needs the context still alive, and the
// context goes before its window.
Display::~Display() {
  if (previousFrameDone_ != nullptr) glDeleteSync(static_cast<GLsync>(previousFrameDone_));
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Display::addEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }
void Display::addOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

// Asked afresh each time, since a resize changes it; on a high-DPI screen it can exceed the
// window's own size.
glm::ivec2 Display::drawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

const char* Display::glslVersion() const { return gles_ ? "#version 300 es" : "#version 330 core"; }

void Display::setFullscreen(bool on) {
  if (options_.offscreen || on == fullscreen_) return;
  // The flag follows only a switch SDL accepted, so after a refusal the next key press tries
  // again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Display::setVsync(bool on) {
  // Adaptive sync first when asked for; some drivers have only the plain kind.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  // Reached with `on` true only if the driver refused adaptive sync.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// An offscreen surface (asked for, or a window on SDL's offscreen driver) has no screen to wait
// for, whatever swap interval the driver accepted.
bool Display::vsync() const { return !unseen_ && SDL_GL_GetSwapInterval() != 0; }

void Display::beginFrame(World& world) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) world.requestQuit(0);
    // Holding a key down sends repeats; skipping them gives one toggle per press. The event still
    // goes on to the listeners.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)) setFullscreen(!fullscreen_);
    }
    for (const EventListener& listener : listeners_) listener(event);
  }
}

void Display::finishFrame() {
  const glm::ivec2 size = drawableSize();
  glViewport(0, 0, size.x, size.y);
  for (const Overlay& overlay : overlays_) overlay();
  // Read after the overlays so the picture includes them, and before the swap, which leaves the
  // back buffer's contents undefined.
  if (captureNext_) {
    lastFrame_ = readPixels();
    lastFrameSize_ = size;
    captureNext_ = false;
  }
  SDL_GL_SwapWindow(window_);
  limitFramesInFlight();
}

void Display::captureNextFrame() { captureNext_ = true; }

void Display::limitFramesInFlight() {
  // Presenting in step with the screen already holds the loop back. Otherwise (offscreen, or no
  // vsync) the driver would queue frame after frame, and their memory with them: wait until the
  // frame before this one is done, so at most two are ever in flight.
  if (vsync()) return;
  if (previousFrameDone_ != nullptr) {
    auto* done = static_cast<GLsync>(previousFrameDone_);
    // The flush bit makes sure the fence is on its way to the GPU, without which the wait could
    // run to its limit. After one second the loop goes on regardless.
    glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimitNs);
    glDeleteSync(done);
  }
  // Placed after this frame's swap and waited on after the next one's, so the very first frame
  // waits for nothing.
  previousFrameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Display::clear(const glm::vec3& colour) const {
  const glm::ivec2 size = drawableSize();
  glViewport(0, 0, size.x, size.y);
  glClearColor(colour.r, colour.g, colour.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<std::uint8_t> Display::readPixels() const {
  const glm::ivec2 size = drawableSize();
  const auto w = static_cast<size_t>(size.x);
  const auto h = static_cast<size_t>(size.y);
  std::vector<std::uint8_t> pixels(w * h * 4);
  // Rows must be packed tightly to fit the buffer: at width 3 a row is 12 bytes, which an
  // alignment of 8 would pad to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up; pictures run top-down.
  std::vector<std::uint8_t> row(w * 4);
  // Swaps rows from the outside in: with h = 5, row 0 trades with 4 and 1 with 3, and the middle
  // row stays.
  for (size_t y = 0; y < h / 2; ++y) {
    std::uint8_t* a = pixels.data() + y * w * 4;
    std::uint8_t* b = pixels.data() + (h - 1 - y) * w * 4;
    std::memcpy(row.data(), a, w * 4);
    std::memcpy(a, b, w * 4);
    std::memcpy(b, row.data(), w * 4);
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque
  return pixels;
}

bool Display::saveLastFrame(const std::filesystem::path& file) const {
  if (lastFrame_.empty()) {
    log::error("screenshot {}: no frame was drawn", file.string());
    return false;
  }
  return writePng(file, lastFrameSize_.x, lastFrameSize_.y, lastFrame_);
}

bool Display::writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    log::error("screenshot {}: could not be written", file.string());
    return false;
  }
  return true;
}

}  // namespace platform
