// The capture of a frame's GL draws and the plain loop that replays them: a small hand-made
// frame using what the game's frame does not (uniform arrays, unsigned and boolean uniforms, a
// matrix, integer and per-instance attributes, a texture on a unit other than the first, index
// offsets and a base vertex, scissor, colour mask, front-face culling) is drawn again to the same
// pixels, from copies of its own, and what cannot be read back is said.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BareGl.h"
#include "FrameCapture.h"
#include "PlainGlLoop.h"
#include "ReplayGlLoop.h"
#include "platform/render/Display.h"

namespace {

constexpr int kSide = 64;

// aCell.x picks the colour and aCell.y the place; its location is set when the program is linked.
// With uPick at 2 the cells move right by 2 * 0.05 = 0.1, so the cell (3, 0) has its origin at
// (-0.4, -0.5). All cells lie at depth 0.5, so the depth function decides which of two at one
// place shows.
const char* const kCellsVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
in ivec2 aCell;
uniform vec2 uOffsets[3];
uniform uint uPick;
uniform mat2 uTurn;
flat out int vIndex;
void main() {
  vIndex = aCell.x;
  gl_Position = vec4(uTurn * aPos * 0.3 + uOffsets[aCell.y % 3] + vec2(float(uPick) * 0.05, 0.0), 0.5, 1.0);
}
)";
const char* const kCellsFragment = R"(#version 330 core
uniform vec4 uColours[4];
uniform bool uBright;
flat in int vIndex;
out vec4 colour;
void main() { colour = uColours[vIndex % 4] * (uBright ? 1.0 : 0.5); }
)";
// uShift.z is the picture's depth: at 0.2 it passes GL_LESS over the cells at 0.5.
const char* const kPictureVertex = R"(#version 330 core
in vec2 aPos;
in vec2 aUv;
uniform vec3 uShift;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = vec4(aPos + uShift.xy, uShift.z, 1.0); }
)";
const char* const kPictureFragment = R"(#version 330 core
uniform sampler2D uPicture;
in vec2 vUv;
out vec4 colour;
void main() { colour = vec4(texture(uPicture, vUv).rgb, 0.75); }
)";

// The hand-made frame's GL objects, and the frame itself.
struct Scene {
  GLuint cells = 0, picture = 0;
  GLuint cellsVao = 0, pictureVao = 0;
  GLuint corners = 0, instances = 0, cellIndices = 0, quad = 0, quadIndices = 0, texture = 0;

  Scene() {
    // Attribute locations of its own choosing, not the ones the linker would give.
    cells = bench::gl::link(
        {bench::gl::compile(GL_VERTEX_SHADER, kCellsVertex), bench::gl::compile(GL_FRAGMENT_SHADER, kCellsFragment)},
        {{"aCell", 5}});
    picture = bench::gl::link({bench::gl::compile(GL_VERTEX_SHADER, kPictureVertex),
                               bench::gl::compile(GL_FRAGMENT_SHADER, kPictureFragment)},
                              {{"aPos", 3}, {"aUv", 6}});
    const float corners3[] = {-1, -1, 1, -1, 0, 1};
    // Instances 3 to 5 fall on the places of 0 to 2 again at equal depth, so under GL_LESS the
    // first three stay in view: the yellow cell (3, 0) is hidden by the red (0, 0).
    const int cellsOf[] = {0, 0, 1, 1, 2, 2, 3, 0, 1, 1, 2, 2};  // (colour, place) per instance
    const unsigned triangle[] = {0, 1, 2};
    glGenVertexArrays(1, &cellsVao);
    glBindVertexArray(cellsVao);
    // buffer() leaves the new buffer bound, and glVertexAttribPointer ties the attribute to the
    // buffer bound at that moment, so each vertex buffer is made just before its pointers are set.
    corners = buffer(GL_ARRAY_BUFFER, sizeof corners3, corners3);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    instances = buffer(GL_ARRAY_BUFFER, sizeof cellsOf, cellsOf);
    const auto cell = static_cast<GLuint>(glGetAttribLocation(cells, "aCell"));
    glEnableVertexAttribArray(cell);
    glVertexAttribIPointer(cell, 2, GL_INT, 0, nullptr);
    glVertexAttribDivisor(cell, 1);
    // The element buffer binding belongs to the bound vertex array, so this must come while
    // cellsVao is bound.
    cellIndices = buffer(GL_ELEMENT_ARRAY_BUFFER, sizeof triangle, triangle);

    // Four vertices no draw uses, then the quad (position, uv): drawn with a base vertex of 4.
    const float quad8[] = {9,     9,     0, 0, 9,    9,     0, 0, 9,    9,    0, 0, 9,     9,    0, 0,
                           -0.6f, -0.6f, 0, 0, 0.6f, -0.6f, 1, 0, 0.6f, 0.6f, 1, 1, -0.6f, 0.6f, 0, 1};
    // The draw skips the two sevens with an offset of 2 * 2 = 4 bytes and adds 4 to each index: 0,
    // 1, 2, 0, 2, 3 become vertices 4, 5, 6, 4, 6, 7. Were the offset lost, 7 + 4 = 11 would lie
    // past the eight vertices.
    const unsigned short quadIndex[] = {7, 7, 0, 1, 2, 0, 2, 3};  // drawn from the third
    glGenVertexArrays(1, &pictureVao);
    glBindVertexArray(pictureVao);
    quad = buffer(GL_ARRAY_BUFFER, sizeof quad8, quad8);
    const auto pos = static_cast<GLuint>(glGetAttribLocation(picture, "aPos"));
    const auto uv = static_cast<GLuint>(glGetAttribLocation(picture, "aUv"));
    glEnableVertexAttribArray(pos);
    glVertexAttribPointer(pos, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(uv);
    glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    quadIndices = buffer(GL_ELEMENT_ARRAY_BUFFER, sizeof quadIndex, quadIndex);
    glBindVertexArray(0);

    std::vector<unsigned char> checks(4 * 4 * 4);
    // Blue rises by 16 a texel, up to 240, so no two texels are alike and a flipped copy would
    // differ. Texel 5 (column 1, row 1) is light: 250, 200, 80.
    for (size_t i = 0; i < 16; ++i) {
      const bool light = ((i % 4) + (i / 4)) % 2 == 0;
      checks[i * 4] = light ? 250 : 30;
      checks[i * 4 + 1] = light ? 200 : 60;
      checks[i * 4 + 2] = static_cast<unsigned char>(i * 16);
      checks[i * 4 + 3] = 255;
    }
    glActiveTexture(GL_TEXTURE1);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, checks.data());
    // Only level 0 exists. GL's default minifying filter wants mipmaps, and without them the
    // texture would be incomplete and not sampled as uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texture stays bound to unit 1: draw() never binds it and relies on this, setting only
    // the sampler to 1.
    glActiveTexture(GL_TEXTURE0);
  }
  ~Scene() {
    glDeleteProgram(cells);
    glDeleteProgram(picture);
    const GLuint vaos[] = {cellsVao, pictureVao};
    glDeleteVertexArrays(2, vaos);
    const GLuint buffers[] = {corners, instances, cellIndices, quad, quadIndices};
    glDeleteBuffers(5, buffers);
    glDeleteTextures(1, &texture);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static GLuint buffer(GLenum target, GLsizeiptr bytes, const void* data) {
    GLuint b = 0;
    glGenBuffers(1, &b);
    glBindBuffer(target, b);
    glBufferData(target, bytes, data, GL_STATIC_DRAW);
    return b;
  }

  // The frame: a clear, the cells instanced, a flush, the picture blended in a scissor box, the
  // cells again dimmer with green masked off and front faces culled.
  void draw() const {
    glViewport(0, 0, kSide, kSide);
    // glClear obeys the scissor box and the colour mask, so both are opened before it, or part of
    // an earlier picture could remain.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(cells);
    const float offsets[] = {-0.5f, -0.5f, 0.5f, -0.4f, 0.0f, 0.5f};
    glUniform2fv(glGetUniformLocation(cells, "uOffsets"), 3, offsets);
    const float colours[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1};
    glUniform4fv(glGetUniformLocation(cells, "uColours"), 4, colours);
    glUniform1ui(glGetUniformLocation(cells, "uPick"), 2u);
    // Column by column: (0, 1), (-1, 0), a quarter turn anticlockwise that takes (1, 0) to (0, 1).
    // It does not mirror, so the cells keep their anticlockwise winding for the culling below.
    const float turn[] = {0, 1, -1, 0};
    glUniformMatrix2fv(glGetUniformLocation(cells, "uTurn"), 1, GL_FALSE, turn);
    glUniform1i(glGetUniformLocation(cells, "uBright"), 1);
    glBindVertexArray(cellsVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 6);
    glFlush();

    glUseProgram(picture);
    glUniform1i(glGetUniformLocation(picture, "uPicture"), 1);
    glUniform3f(glGetUniformLocation(picture, "uShift"), 0.1f, 0.0f, 0.2f);
    glEnable(GL_SCISSOR_TEST);
    // Covers x 8 to 48 and y 12 to 48. The shifted quad spans x from (-0.5 + 1) * 32 = 16 to 54.4
    // and y from 12.8 to 51.2, so the box cuts its right and top edges.
    glScissor(8, 12, 40, 36);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(pictureVao);
    glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(2 * sizeof(unsigned short)),
                             4);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(cells);
    // Uniform values stay with the program, so the offsets, colours, pick and turn set for the
    // first cells still hold; only uBright changes between the two draws.
    glUniform1i(glGetUniformLocation(cells, "uBright"), 0);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    // These cells lie at the depth of the first ones and behind the picture, so GL_LESS would
    // reject them there.
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);  // the cells turn anticlockwise: front faces are now their backs, so drawn
    glBindVertexArray(cellsVao);
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 3);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
  }
};

class FrameCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL picks its video driver from this when video starts, so it is set before the display
    // exists; the 1 overrides a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::DisplayOptions o;
    o.width = kSide;
    o.height = kSide;
    o.offscreen = true;
    o.vsync = false;
    display = new platform::Display(o);
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override { bench::makeCurrent(*display); }

  static platform::Display* display;
};
platform::Display* FrameCapture::display = nullptr;

TEST_F(FrameCapture, TheReplayDrawsTheCapturedFramesPixelsFromItsOwnCopies) {
  Scene scene;
  bench::beginCapture();
  scene.draw();
  bench::CapturedFrame frame = bench::endCapture();
  const std::vector<std::uint8_t> drawn = display->readPixels();

  EXPECT_EQ(frame.draws.size(), 5u);
  EXPECT_EQ(frame.draws[2].call, bench::CapturedFrame::Call::Flush);
  EXPECT_EQ(frame.drawCalls(), 3u);
  // Six instances of one triangle, six indices making two, three instances of one.
  EXPECT_EQ(frame.triangles(), 6u + 2u + 3u);
  EXPECT_EQ(frame.programs.size(), 2u);
  EXPECT_EQ(frame.textures.size(), 1u);
  // The picture is no plain ground: every draw left its mark.
  std::set<std::uint32_t> colours;
  for (size_t p = 0; p < drawn.size(); p += 4) colours.insert(drawn[p] | drawn[p + 1] << 8 | drawn[p + 2] << 16);
  EXPECT_GE(colours.size(), 8u);

  // What the frame drew from is changed before the replay: it must draw from its own copies.
  const std::vector<std::uint8_t> zeros(256, 0);
  glBindBuffer(GL_ARRAY_BUFFER, scene.quad);
  glBufferSubData(GL_ARRAY_BUFFER, 0, 128, zeros.data());
  glBindBuffer(GL_ARRAY_BUFFER, scene.instances);
  glBufferSubData(GL_ARRAY_BUFFER, 0, 48, zeros.data());
  glBindTexture(GL_TEXTURE_2D, scene.texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
  // glUniform writes to the program in use. A replay that took this value would move the cells by
  // 7 * 0.05 = 0.35 instead of 0.1.
  glUseProgram(scene.cells);
  glUniform1ui(glGetUniformLocation(scene.cells, "uPick"), 7u);

  bench::ReplayGlLoop replay(*display, std::move(frame));
  for (int i = 0; i < 2; ++i) {  // the second frame sets only what changes within it
    std::vector<std::uint8_t> replayed;
    replay.frame(&replayed);
    const bench::PictureDifference d = bench::compare(drawn, replayed, 0);
    EXPECT_EQ(d.share, 0.0) << "frame " << i << ": up to " << d.largest << " apart";
  }
}

TEST_F(FrameCapture, OutsideACaptureNothingIsRecordedAndCapturesDoNotNest) {
  EXPECT_THROW(static_cast<void>(bench::endCapture()), std::logic_error);
  Scene scene;
  scene.draw();  // before any capture
  bench::beginCapture();
  EXPECT_THROW(bench::beginCapture(), std::logic_error);
  // The refused second begin must leave the first capture under way, or this would throw; the
  // frame is empty only if the scene drawn before it has not slipped in.
  const bench::CapturedFrame frame = bench::endCapture();
  EXPECT_TRUE(frame.draws.empty());
}

TEST_F(FrameCapture, ADrawIntoAFramebufferObjectIsNamedAsNotReadBack) {
  GLuint fbo = 0;
  GLuint colour = 0;
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  bench::beginCapture();
  // The clear itself reports nothing here; the failure is expected from endCapture().
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  try {
    static_cast<void>(bench::endCapture());
    ADD_FAILURE() << "the capture was taken as whole";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("framebuffer"), std::string::npos) << e.what();
  }
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &colour);
}

TEST(PictureDifference, CountsThePixelsOverTheToleranceAndTheLargestGap) {
  const std::vector<std::uint8_t> grey(4 * 4 * 4, 128);
  struct Case {
    const char* what;
    size_t at;  // the channel changed
    int by;
    int tolerance;
    double share;
    int largest;
  };
  // The byte index names pixel and channel: 5 is green of pixel 1, 7 its alpha, 60 red of pixel
  // 15. One pixel of the 4 by 4 is 1/16. The largest gap counts even within the tolerance, and as
  // a magnitude, so -3 gives 3.
  const Case cases[] = {
      {"the same", 0, 0, 0, 0.0, 0},
      {"within the tolerance", 5, 2, 2, 0.0, 2},
      {"over it, in alpha", 7, -3, 2, 1.0 / 16, 3},
      {"over it, in red", 60, 100, 2, 1.0 / 16, 100},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> other = grey;
    other[c.at] = static_cast<std::uint8_t>(128 + c.by);
    const bench::PictureDifference d = bench::compare(grey, other, c.tolerance);
    EXPECT_DOUBLE_EQ(d.share, c.share) << c.what;
    EXPECT_EQ(d.largest, c.largest) << c.what;
  }
  // Pictures of unequal size count as wholly different.
  EXPECT_EQ(bench::compare(grey, std::vector<std::uint8_t>(8, 128), 0).share, 1.0) << "of different sizes";
}

}  // namespace
