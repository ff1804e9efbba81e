/*
 * Turns a captured frame into GL objects and a flat list of steps, then plays that list on demand
 * and measures how far the result is from the game's picture. The constructor of Impl does the
 * costly work: it compiles, uploads, builds vertex arrays and works out which uniforms change.
 * frame() then only walks the steps, skipping state and bindings already in place. Steps name GL
 * objects directly but still read call parameters from the kept capture, so both live together in
 * Impl. checkedReplay() runs the whole chain: capture, build, one replayed frame, then compare().
 */
#include "ReplayGlLoop.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "BareGl.h"
#include "PlainGlLoop.h"
#include "platform/render/Display.h"

namespace bench {

namespace {

using Frame = CapturedFrame;

// Zero would not do here, since 0 is a real binding (no texture); all bits set equals no name in
// the steps, so the first use in a frame binds.
constexpr GLuint kUnknown = ~GLuint{0};  // a binding not yet made this frame
// Sizes the table of bound textures in frame(), which indexes it unchecked; the constructor
// refuses units from 16 up.
constexpr std::size_t kUnits = 16;       // texture units tracked (GL 3.3 has at least 16)

void enable(GLenum what, bool on) {
  if (on) glEnable(what); else glDisable(what);
}

// Sets the state `want`, only where it differs from `had` (all of it when there is none).
void setState(const Frame::State& want, const Frame::State* had) {
  // Takes a pointer to member, so one test serves every field. With no earlier state the || stops
  // before `had` is dereferenced, and everything counts as changed.
  const auto changed = [&](auto member) { return had == nullptr || want.*member != had->*member; };
  if (changed(&Frame::State::viewport)) glViewport(want.viewport[0], want.viewport[1], want.viewport[2], want.viewport[3]);
  if (changed(&Frame::State::scissorTest)) enable(GL_SCISSOR_TEST, want.scissorTest);
  if (changed(&Frame::State::scissorBox)) glScissor(want.scissorBox[0], want.scissorBox[1], want.scissorBox[2], want.scissorBox[3]);
  if (changed(&Frame::State::depthTest)) enable(GL_DEPTH_TEST, want.depthTest);
  if (changed(&Frame::State::depthFunc)) glDepthFunc(want.depthFunc);
  if (changed(&Frame::State::depthMask)) glDepthMask(want.depthMask ? GL_TRUE : GL_FALSE);
  if (changed(&Frame::State::blend)) enable(GL_BLEND, want.blend);
  if (changed(&Frame::State::blendFunc)) glBlendFuncSeparate(want.blendFunc[0], want.blendFunc[1], want.blendFunc[2], want.blendFunc[3]);
  if (changed(&Frame::State::blendEquation)) glBlendEquationSeparate(want.blendEquation[0], want.blendEquation[1]);
  if (changed(&Frame::State::cullFace)) enable(GL_CULL_FACE, want.cullFace);
  if (changed(&Frame::State::cullFaceMode)) glCullFace(want.cullFaceMode);
  if (changed(&Frame::State::frontFace)) glFrontFace(want.frontFace);
  if (changed(&Frame::State::colorMask)) glColorMask(want.colorMask[0], want.colorMask[1], want.colorMask[2], want.colorMask[3]);
  if (changed(&Frame::State::clearColor)) glClearColor(want.clearColor[0], want.clearColor[1], want.clearColor[2], want.clearColor[3]);
  if (changed(&Frame::State::clearDepth)) glClearDepth(want.clearDepth);
}

// One uniform to set before a draw: where, of what type, and its value's words.
struct UniformSet {
  GLint location;
  GLenum type;
  std::vector<std::uint32_t> words;
};

// Reinterprets the stored 32-bit words by type and sets one element, so `words` must hold as many
// as the type has components: 3 for a vec3, 6 for a mat2x3 (2 columns of 3). GL_FALSE passes
// matrices on column by column. It acts on the program in use, so glUseProgram must come first.
void setUniform(const UniformSet& u) {
  const auto* f = reinterpret_cast<const GLfloat*>(u.words.data());
  const auto* i = reinterpret_cast<const GLint*>(u.words.data());
  const GLuint* n = u.words.data();
  switch (u.type) {
    case GL_FLOAT: glUniform1fv(u.location, 1, f); break;
    case GL_FLOAT_VEC2: glUniform2fv(u.location, 1, f); break;
    case GL_FLOAT_VEC3: glUniform3fv(u.location, 1, f); break;
    case GL_FLOAT_VEC4: glUniform4fv(u.location, 1, f); break;
    case GL_FLOAT_MAT2: glUniformMatrix2fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x3: glUniformMatrix2x3fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x4: glUniformMatrix2x4fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x2: glUniformMatrix3x2fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x4: glUniformMatrix3x4fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x2: glUniformMatrix4x2fv(u.location, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(u.location, 1, GL_FALSE, f); break;
    // GL accepts integers for bools, and a sampler's value is the number of its texture unit,
    // which may only be set through the glUniform1i calls.
    case GL_INT: case GL_BOOL: case GL_SAMPLER_2D: glUniform1iv(u.location, 1, i); break;
    case GL_INT_VEC2: case GL_BOOL_VEC2: glUniform2iv(u.location, 1, i); break;
    case GL_INT_VEC3: case GL_BOOL_VEC3: glUniform3iv(u.location, 1, i); break;
    case GL_INT_VEC4: case GL_BOOL_VEC4: glUniform4iv(u.location, 1, i); break;
    case GL_UNSIGNED_INT: glUniform1uiv(u.location, 1, n); break;
    case GL_UNSIGNED_INT_VEC2: glUniform2uiv(u.location, 1, n); break;
    case GL_UNSIGNED_INT_VEC3: glUniform3uiv(u.location, 1, n); break;
    case GL_UNSIGNED_INT_VEC4: glUniform4uiv(u.location, 1, n); break;
    default: break;  // the capture reads no other type
  }
}

// Every min filter besides these two reads smaller levels; GL_LINEAR gives false,
// GL_LINEAR_MIPMAP_LINEAR true. Without those levels such a texture would be incomplete and not
// sample its image.
bool mipmapped(GLint minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

}  // namespace

struct ReplayGlLoop::Impl {
  // A captured draw made ready: the names of this loop's own GL objects, and what to set.
  struct Step {
    // Points into Impl::captured.draws, which must therefore not be changed or moved once the
    // steps are built.
    const Frame::Draw* draw;
    GLuint program = 0;
    GLuint vao = 0;
    std::vector<UniformSet> uniforms;                   // those that differ from the program's draw before
    std::vector<std::pair<GLenum, GLuint>> textures;    // unit → texture (0: none)
  };

  // Programs, buffers and textures come first because the steps look up their GL names by captured
  // index. The context must be current before any of it.
  Impl(platform::Display& d, Frame f) : display(d), captured(std::move(f)) {
    makeCurrent(display);
    for (const Frame::Program& p : captured.programs) {
      std::vector<GLuint> shaders;
      try {
        for (const Frame::Shader& s : p.shaders) shaders.push_back(gl::compile(s.stage, s.source));
      } catch (...) {
        // Holds only the stages compiled so far: if the second of two fails, the first is deleted
        // here before the error goes on.
        for (GLuint s : shaders) glDeleteShader(s);
        throw;
      }
      programs.push_back(gl::link(shaders, p.attributes));
    }
    buffers.resize(captured.buffers.size());
    glGenBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    for (size_t i = 0; i < buffers.size(); ++i) {
      // Index data goes through this target too. A buffer is not tied to the target it was filled
      // through, while GL_ELEMENT_ARRAY_BUFFER would belong to whichever vertex array is bound.
      glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(captured.buffers[i].size()), captured.buffers[i].data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    textures.resize(captured.textures.size());
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    glActiveTexture(GL_TEXTURE0);
    // The pixel rows follow each other without padding. With GL's default of 4, a row of 5
    // one-byte texels would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (size_t i = 0; i < textures.size(); ++i) {
      const Frame::Texture& t = captured.textures[i];
      glBindTexture(GL_TEXTURE_2D, textures[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, t.internalFormat, t.width, t.height, 0, t.format, GL_UNSIGNED_BYTE, t.pixels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrapS);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrapT);
      // Only level 0 is uploaded, so the smaller levels are made from it, after the upload.
      if (mipmapped(t.minFilter)) glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // The uniforms each program was last given in this frame, to set only what changes.
    std::vector<const Frame::Draw*> lastOf(programs.size(), nullptr);
    for (const Frame::Draw& draw : captured.draws) {
      Step step{&draw, 0, 0, {}, {}};
      if (draw.draws()) {
        const auto p = static_cast<size_t>(draw.program);
        step.program = programs[p];
        step.vao = vertexArray(draw);
        for (const Frame::Uniform& u : draw.uniforms) {
          const Frame::Draw* before = lastOf[p];
          // A program keeps its uniform values while others are in use, so only its own previous
          // draw matters. Values 1, 1, 2 over three draws are set at the first and third. The
          // first draw of each program sets all of its uniforms, which lets the same steps be
          // played again every frame.
          if (before != nullptr && std::find(before->uniforms.begin(), before->uniforms.end(), u) != before->uniforms.end()) continue;
          // A name the linked program does not use gives location -1, which the glUniform calls
          // silently ignore.
          step.uniforms.push_back({glGetUniformLocation(step.program, u.name.c_str()), u.type, u.words});
        }
        // Must follow the loop above: set earlier, the draw would be compared with itself and no
        // uniform would be set.
        lastOf[p] = &draw;
        for (const auto& [unit, texture] : draw.textures) {
          if (unit >= kUnits) throw std::runtime_error("a sampler reads texture unit " + std::to_string(unit));
          // A negative index means no texture, and 0 then clears the unit rather than leaving an
          // earlier draw's texture there.
          step.textures.emplace_back(unit, texture < 0 ? 0 : textures[static_cast<size_t>(texture)]);
        }
      }
      steps.push_back(std::move(step));
    }
    // GL has its own copies by now. The draws stay, as the steps point to them.
    captured.buffers.clear();
    for (Frame::Texture& t : captured.textures) t.pixels.clear();
  }

  // Deletion acts on the current context, so this loop's must be made current, and the display
  // must outlive the loop.
  ~Impl() {
    makeCurrent(display);
    glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
    glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (GLuint p : programs) glDeleteProgram(p);
  }
  // A copy would delete the same GL names twice, and its steps would point into the other object's
  // capture.
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Records one draw's vertex layout in a vertex array of its own, so frame() needs a single bind
  // for it. `vaos` keeps the name for the destructor.
  GLuint vertexArray(const Frame::Draw& draw) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    vaos.push_back(vao);
    glBindVertexArray(vao);
    for (const Frame::Attribute& a : draw.attributes) {
      // The attribute pointer call below records the buffer bound at that moment, so this bind has
      // to precede it.
      glBindBuffer(GL_ARRAY_BUFFER, buffers[static_cast<size_t>(a.buffer)]);
      glEnableVertexAttribArray(a.index);
      const auto* offset = reinterpret_cast<const void*>(a.offset);
      if (a.integer) {
        glVertexAttribIPointer(a.index, a.size, a.type, a.stride, offset);
      } else {
        glVertexAttribPointer(a.index, a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE, a.stride, offset);
      }
      glVertexAttribDivisor(a.index, a.divisor);
    }
    // The index buffer binding is part of the vertex array, so it is made while that is bound. A
    // negative index marks a draw without one.
    if (draw.elements >= 0) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[static_cast<size_t>(draw.elements)]);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
  }

  // All tracking starts afresh on each call, so nothing is assumed about what was left bound since
  // the last frame.
  void frame(std::vector<std::uint8_t>* pixels) {
    makeCurrent(display);
    const Frame::State* had = nullptr;
    GLuint program = kUnknown;
    GLuint vao = kUnknown;
    std::array<GLuint, kUnits> bound;
    bound.fill(kUnknown);
    GLenum activeUnit = kUnknown;
    for (const Step& step : steps) {
      const Frame::Draw& d = *step.draw;
      if (d.call == Frame::Call::Flush) {
        glFlush();
        continue;
      }
      // Clears need this as well: glClear obeys the scissor, the colour and depth masks and the
      // clear values.
      setState(d.state, had);
      had = &d.state;
      if (d.call == Frame::Call::Clear) {
        glClear(d.clearMask);
        continue;
      }
      if (step.program != program) {
        glUseProgram(step.program);
        program = step.program;
      }
      for (const UniformSet& u : step.uniforms) setUniform(u);
      for (const auto& [unit, texture] : step.textures) {
        // Tracked per unit: two draws in a row with the same texture on unit 0 bind it once.
        if (bound[unit] == texture) continue;
        if (activeUnit != unit) glActiveTexture(GL_TEXTURE0 + unit);
        activeUnit = unit;
        glBindTexture(GL_TEXTURE_2D, texture);
        bound[unit] = texture;
      }
      if (step.vao != vao) {
        glBindVertexArray(step.vao);
        vao = step.vao;
      }
      // With an index buffer bound, GL takes this pointer argument as a byte offset into it.
      const auto* indices = reinterpret_cast<const void*>(d.indexOffset);
      switch (d.call) {
        case Frame::Call::Arrays: glDrawArrays(d.mode, d.first, d.count); break;
        case Frame::Call::ArraysInstanced: glDrawArraysInstanced(d.mode, d.first, d.count, d.instances); break;
        case Frame::Call::Elements: glDrawElements(d.mode, d.count, d.indexType, indices); break;
        case Frame::Call::ElementsInstanced: glDrawElementsInstanced(d.mode, d.count, d.indexType, indices, d.instances); break;
        case Frame::Call::ElementsBaseVertex: glDrawElementsBaseVertex(d.mode, d.count, d.indexType, indices, d.baseVertex); break;
        case Frame::Call::Clear:
        case Frame::Call::Flush: break;
      }
    }
    // Leave the state as the game's frame began with it (the state of its first draw or clear).
    if (!steps.empty()) setState(steps.front().draw->state, had);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    if (pixels != nullptr) *pixels = display.readPixels();
    gl::present(display);
  }

  platform::Display& display;
  Frame captured;
  std::vector<GLuint> programs;  // by the captured program's index
  std::vector<GLuint> buffers;   // by the captured content's index
  std::vector<GLuint> textures;  // by the captured texture's index
  std::vector<GLuint> vaos;
  std::vector<Step> steps;
};

ReplayGlLoop::ReplayGlLoop(platform::Display& display, CapturedFrame frame)
    : impl_(std::make_unique<Impl>(display, std::move(frame))) {}
ReplayGlLoop::~ReplayGlLoop() = default;
void ReplayGlLoop::frame(std::vector<std::uint8_t>* pixels) { impl_->frame(pixels); }
std::size_t ReplayGlLoop::drawCalls() const { return impl_->captured.drawCalls(); }
std::size_t ReplayGlLoop::triangles() const { return impl_->captured.triangles(); }

// Takes the largest channel difference of each pixel: with tolerance 2, differences of 0, 2, 3, 1
// make it differ, while 2 at most does not. One such pixel in four gives a share of 0.25. Empty
// pictures, like those of unequal size, return the defaults, share 1 and largest 255.
PictureDifference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance) {
  if (a.size() != b.size() || a.empty()) return {};
  PictureDifference d{0, 0};
  std::size_t differing = 0;
  for (std::size_t p = 0; p + 3 < a.size(); p += 4) {
    int most = 0;
    for (std::size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(int{a[p + c]} - int{b[p + c]}));
    d.largest = std::max(d.largest, most);
    if (most > tolerance) ++differing;
  }
  d.share = static_cast<double>(differing) / static_cast<double>(a.size() / 4);
  return d;
}

CheckedReplay checkedReplay(platform::Display& display, const std::function<void()>& drawGameFrame,
                            const std::filesystem::path& framesTo) {
  display.captureNextFrame();
  beginCapture();
  try {
    drawGameFrame();
  } catch (...) {
    // Ends the capture even when the game's frame throws; its contents are dropped.
    static_cast<void>(endCapture());
    throw;
  }
  // endCapture() is evaluated before the loop is constructed, so the loop's own GL calls come
  // after the capture has ended.
  CheckedReplay replay{std::make_unique<ReplayGlLoop>(display, endCapture()), {}};
  const std::vector<std::uint8_t>& game = display.lastFrame();
  std::vector<std::uint8_t> replayed;
  replay.loop->frame(&replayed);
  // Written before the check below, so both pictures are there to look at when it throws.
  if (!framesTo.empty()) {
    const glm::ivec2 size = display.drawableSize();
    std::filesystem::create_directories(framesTo);
    platform::Display::writePng(framesTo / "game-frame.png", size.x, size.y, game);
    platform::Display::writePng(framesTo / "replayed-frame.png", size.x, size.y, replayed);
  }
  replay.difference = compare(game, replayed, kReplayTolerance);
  // At 1280×720 (921600 pixels) 921 differing pixels pass and 922 throw.
  if (replay.difference.share > kReplayMostDiffering) {
    throw std::runtime_error("the replayed frame is not the game's: " + std::to_string(replay.difference.share * 100) +
                             " % of its pixels differ, by up to " + std::to_string(replay.difference.largest));
  }
  return replay;
}

}  // namespace bench
