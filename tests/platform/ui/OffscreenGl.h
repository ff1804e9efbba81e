/*
 * Gives drawing tests a real GL context without a screen, and hands the result back as plain
 * bytes. The constructor makes its context current, so drawing can start at once; a test then
 * clears, draws, and calls pixels() for a copy it can probe or pass to savePng. Every step works
 * on the size given at construction.
 */
#pragma once
// An OpenGL 3.3 core context on SDL's offscreen video driver (EGL, no display needed), with a
// hidden window of the asked size, and a read-back of its pixels into a PNG.

#include <SDL.h>
#include <SDL_opengl.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace test {

class OffscreenGl {
 public:
  OffscreenGl(int width, int height) : width_(width), height_(height) {
    // SDL reads this hint while starting video, so it has to be set before the next line.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    // The context attributes count only if set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) throw std::runtime_error(std::string("GL context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
  }
  ~OffscreenGl() {
    // Torn down in reverse order of creation, the context before its window.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // A copy would delete the same window and context a second time.
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  void clear(float r, float g, float b) const {
    glViewport(0, 0, width_, height_);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // RGBA rows, top row first.
  [[nodiscard]] std::vector<unsigned char> pixels() const {
    std::vector<unsigned char> data(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    std::vector<unsigned char> flipped(data.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
      // GL returns the bottom row first, so output row y comes from row height - 1 - y: at height
      // 720, row 0 is read from row 719.
      std::copy_n(data.begin() + static_cast<long>(static_cast<size_t>(height_ - 1 - y) * row), row,
                  flipped.begin() + static_cast<long>(static_cast<size_t>(y) * row));
    }
    return flipped;
  }
  // Expects width × height × 4 bytes with the top row first, as pixels() returns them.
  void savePng(const std::filesystem::path& file, const std::vector<unsigned char>& rgba) const {
    stbi_write_png(file.c_str(), width_, height_, 4, rgba.data(), width_ * 4);
  }
  // The handles stay owned by this object and are valid only during its lifetime.
  [[nodiscard]] SDL_Window* window() const { return window_; }
  [[nodiscard]] SDL_GLContext context() const { return context_; }

 private:
  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace test
