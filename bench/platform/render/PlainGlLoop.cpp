#include "PlainGlLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/Shaders.h"

namespace bench {

struct PlainGlLoop::Impl {
  explicit Impl(std::size_t triangles) {
    window_ = SDL_CreateWindow("plain", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) throw std::runtime_error(std::string("no context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    program_ = link();
    const int n = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triangles) / 2.0))));
    std::vector<float> v;  // position, normal, colour
    const float cell = 200.0f / static_cast<float>(n);
    auto y = [](int i, int j) { return 2.0f * std::sin(static_cast<float>(i) * 0.7f) * std::cos(static_cast<float>(j) * 0.6f); };
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 col) {
      const glm::vec3 nrm = glm::normalize(glm::cross(b - a, c - a));
      for (const glm::vec3& p : {a, b, c}) v.insert(v.end(), {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, col.r, col.g, col.b, col.a});
    };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const float x0 = -100 + cell * static_cast<float>(i), z0 = -100 + cell * static_cast<float>(j);
        const glm::vec3 a(x0, y(i, j), z0), b(x0 + cell, y(i + 1, j), z0), c(x0 + cell, y(i + 1, j + 1), z0 + cell),
            d(x0, y(i, j + 1), z0 + cell);
        tri(a, d, b, {0.4f, 0.65f, 0.3f, 1});
        tri(b, d, c, {0.35f, 0.6f, 0.3f, 1});
      }
    }
    vertices_ = static_cast<GLsizei>(v.size() / 10);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttrib4f(3, 0, 0, 0, 0);
    glVertexAttrib1f(4, 1);
    glUseProgram(program_);
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.3f, 1000.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 60, 90), glm::vec3(0), glm::vec3(0, 1, 0));
    set("uViewProj", proj * view);
    set("uModel", glm::mat4(1));
    glUniform1i(glGetUniformLocation(program_, "uInstanced"), 0);
    set3("uSunDir", glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f)));
    set3("uSunColor", {1.0f, 0.95f, 0.85f});
    set3("uSkyAmbient", {0.35f, 0.4f, 0.5f});
    set3("uGroundAmbient", {0.2f, 0.18f, 0.15f});
    set3("uCameraPos", {0, 60, 90});
    set3("uFogColor", {0.7f, 0.8f, 0.9f});
    glUniform1f(glGetUniformLocation(program_, "uFogDensity"), 0.0034f);
    glUniform1f(glGetUniformLocation(program_, "uEffectLightRange"), 1.0f);
    glUniform4f(glGetUniformLocation(program_, "uTint"), 1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 1280, 720);
  }
  ~Impl() {
    SDL_GL_MakeCurrent(window_, context_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void frame() {
    SDL_GL_MakeCurrent(window_, context_);
    glClearColor(0.6f, 0.75f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertices_);
    glFinish();
    SDL_GL_SwapWindow(window_);
  }
  [[nodiscard]] std::size_t triangles() const { return static_cast<std::size_t>(vertices_ / 3); }

  static GLuint compile(GLenum type, const char* body) {
    const std::string source = std::string("#version 330 core\n") + body;
    const char* text = source.c_str();
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      throw std::runtime_error(std::string("the lit shader does not compile: ") + log);
    }
    return s;
  }
  static GLuint link() {
    const GLuint p = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, platform::shaders::kLitVertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, platform::shaders::kLitFragment);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
  }
  void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(glGetUniformLocation(program_, name), 1, GL_FALSE, glm::value_ptr(m)); }
  void set3(const char* name, const glm::vec3& v) { glUniform3f(glGetUniformLocation(program_, name), v.x, v.y, v.z); }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLsizei vertices_ = 0;
};

PlainGlLoop::PlainGlLoop(std::size_t triangles) : impl_(std::make_unique<Impl>(triangles)) {}
PlainGlLoop::~PlainGlLoop() = default;
void PlainGlLoop::frame() { impl_->frame(); }
std::size_t PlainGlLoop::triangles() const { return impl_->triangles(); }

void makeCurrent(platform::Display& display) {
  SDL_GL_MakeCurrent(display.window(), static_cast<SDL_GLContext>(display.glContext()));
}

void finishDrawing() { glFinish(); }

}  // namespace bench
