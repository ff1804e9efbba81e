/*
 * Draws part of the terrain with the renderer's lit shader through bare GL calls. Impl's
 * constructor compiles the program, picks the triangles nearest the focus and bakes them once into
 * a static buffer; frame() then only sets state and uniforms, makes one draw call and presents.
 * The GL objects live in the display's context, so constructor, destructor and frame() each make
 * it current before touching them. PlainGlLoop itself holds nothing but Impl.
 */
#include "PlainGlLoop.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "BareGl.h"
#include "platform/render/Display.h"
#include "platform/render/Shaders.h"
#include "platform/terrain/Heightmap.h"

namespace bench {

struct PlainGlLoop::Impl {
  Impl(platform::Display& d, const platform::Heightmap& map, const glm::vec3& focus, std::size_t triangles) : display(d) {
    makeCurrent(display);
    const std::string head = std::string(display.glslVersion()) + "\nprecision highp float;\nprecision highp int;\n";
    program = gl::link(
        {gl::compile(GL_VERTEX_SHADER, head + "#define EMBERWING_SOLID\n" + platform::shaders::kLitVertex),
         gl::compile(GL_FRAGMENT_SHADER, head + "#define EMBERWING_SOLID\n" + platform::shaders::kLitFragment)});

    // The terrain's triangles, nearest the focus (across the ground) first.
    std::vector<glm::vec3> positions;
    std::vector<unsigned> indices;
    map.triangles(positions, indices);
    std::vector<std::size_t> order(indices.size() / 3);
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto centroid = [&](std::size_t t) {
      return (positions[indices[t * 3]] + positions[indices[t * 3 + 1]] + positions[indices[t * 3 + 2]]) / 3.0f;
    };
    // Asking for more triangles than the terrain has gives them all; triangles() tells the number
    // really drawn.
    const std::size_t n = std::min(triangles, order.size());
    // Only the first n places are sorted; the rest are left in no set order and not used. Squared
    // distances order the same as distances, without the roots.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(), [&](std::size_t a, std::size_t b) {
      const glm::vec3 da = centroid(a) - focus;
      const glm::vec3 db = centroid(b) - focus;
      return da.x * da.x + da.z * da.z < db.x * db.x + db.z * db.z;
    });
    std::vector<float> data;  // position, normal, colour
    data.reserve(n * 30);
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t t = order[k];
      const glm::vec3 a = positions[indices[t * 3]];
      const glm::vec3 b = positions[indices[t * 3 + 1]];
      const glm::vec3 c = positions[indices[t * 3 + 2]];
      // All three corners share the face's normal, which makes the shading flat; this is why
      // corners are repeated in the buffer and not indexed.
      const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
      // One of seven shades, from 0.85 up to 0.85 + 0.15 * 6 / 7 = 0.979. It follows the terrain's
      // own triangle number, not the sorted place, so a triangle keeps its shade whatever the
      // focus.
      const float shade = 0.85f + 0.15f * static_cast<float>(t % 7) / 7.0f;
      for (const glm::vec3& p : {a, b, c}) {
        data.insert(data.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z, 0.36f * shade, 0.62f * shade, 0.28f * shade, 1.0f});
      }
    }
    vertices = static_cast<GLsizei>(n * 3);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // Ten floats, 40 bytes a vertex: position at byte 0, normal at 12, colour at 24. This must
    // stay in step with the insert above.
    constexpr GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
  }
  ~Impl() {
    makeCurrent(display);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Sets a uniform of the program in use, so frame() calls glUseProgram first. A name the program
  // lacks gives location -1, which GL ignores without an error.
  void uniform(const char* name, const glm::vec3& v) const { glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z); }

  void frame(const glm::mat4& viewProj, const glm::vec3& eye) const {
    makeCurrent(display);
    const glm::ivec2 size = display.drawableSize();
    glViewport(0, 0, size.x, size.y);
    // Other drawing in the same context may have changed this state, so it is set anew each frame;
    // with the depth mask off, the clear would leave the old depths.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glClearColor(0.72f, 0.84f, 0.94f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(glGetUniformLocation(program, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4f(glGetUniformLocation(program, "uTint"), 1, 1, 1, 1);
    glUniform1f(glGetUniformLocation(program, "uFogDensity"), 0.0034f);
    uniform("uSunDir", glm::normalize(glm::vec3(-0.45f, 0.62f, 0.65f)));
    uniform("uSunColor", {1.0f, 0.95f, 0.85f});
    uniform("uSkyAmbient", {0.38f, 0.45f, 0.58f});
    uniform("uGroundAmbient", {0.22f, 0.2f, 0.17f});
    uniform("uCameraPos", eye);
    uniform("uFogColor", {0.72f, 0.84f, 0.94f});
    uniform("uEffectLightColor", {0, 0, 0});
    glUniform1f(glGetUniformLocation(program, "uEffectLightRange"), 1);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    glBindVertexArray(0);
    gl::present(display);
  }

  // Held by reference: the display has to outlive this, as the destructor still uses it.
  platform::Display& display;
  GLuint program = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLsizei vertices = 0;
};

PlainGlLoop::PlainGlLoop(platform::Display& display, const platform::Heightmap& map, const glm::vec3& focus,
                         std::size_t triangles)
    : impl_(std::make_unique<Impl>(display, map, focus, triangles)) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
PlainGlLoop::~PlainGlLoop() = default;
void PlainGlLoop::frame(const glm::mat4& viewProj, const glm::vec3& eye) { impl_->frame(viewProj, eye); }
std::size_t PlainGlLoop::triangles() const { return static_cast<std::size_t>(impl_->vertices / 3); }

}  // namespace bench
