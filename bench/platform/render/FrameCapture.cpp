/*
 * Records one frame's GL calls with what they draw from: state, programs, uniforms, textures and
 * buffers, all read back from GL. Between beginCapture and endCapture a Recorder exists, and the
 * wrapped clear, flush and draw calls hand it a description before forwarding to GL; at other
 * times they only forward. Shader sources are noted at each glAttachShader, capturing or not,
 * because programs are usually built before a capture starts. The first draw that can't be read
 * back stops the recording, and endCapture reports it.
 */
#include "FrameCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/render/Gl.h"

// The linker's other names for the wrapped entry points: __real_X is GL's own X, and every call
// to X in the program lands in __wrap_X.
extern "C" {
// An entry point added here needs its __wrap_ twin at the end and the linker's --wrap option for
// its name; without the option its calls go straight to GL.
void __real_glClear(GLbitfield mask);
void __real_glFlush();
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances);
void __real_glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex);
void __real_glAttachShader(GLuint program, GLuint shader);
}

namespace bench {

namespace {

using Frame = CapturedFrame;

// Each program's shaders' sources as they were attached (stage → source), by program name: a
// program may detach its shaders once it is linked, and then GL no longer tells them. A stage
// attached again replaces the one before, so a program name GL hands out anew starts over.
std::unordered_map<GLuint, std::map<GLenum, std::string>>& attachedSources() {
  // Built at the first attach and kept until the program ends, so it outlives every single
  // capture.
  static std::unordered_map<GLuint, std::map<GLenum, std::string>> sources;
  return sources;
}

// Components of one uniform of a type, and how GL is asked for its value.
enum class Kind { Float, Int, Uint };
// The component count sizes a uniform's words, one 32-bit word for each component whatever its
// kind. A float keeps its bit pattern there: 1.0f is stored as 0x3f800000.
struct UniformType {
  GLenum type;
  int components;
  Kind kind;
};
// Matrices count columns times rows, so GL_FLOAT_MAT2x3 has 2 × 3 = 6 components. Booleans are
// read as ints, and a sampler's value is the texture unit it reads from. A type added here needs
// nothing more in readUniforms, unless it is a sampler, whose texture must be looked up too.
constexpr UniformType kUniformTypes[] = {
    {GL_FLOAT, 1, Kind::Float},
    {GL_FLOAT_VEC2, 2, Kind::Float},
    {GL_FLOAT_VEC3, 3, Kind::Float},
    {GL_FLOAT_VEC4, 4, Kind::Float},
    {GL_FLOAT_MAT2, 4, Kind::Float},
    {GL_FLOAT_MAT3, 9, Kind::Float},
    {GL_FLOAT_MAT4, 16, Kind::Float},
    {GL_FLOAT_MAT2x3, 6, Kind::Float},
    {GL_FLOAT_MAT2x4, 8, Kind::Float},
    {GL_FLOAT_MAT3x2, 6, Kind::Float},
    {GL_FLOAT_MAT3x4, 12, Kind::Float},
    {GL_FLOAT_MAT4x2, 8, Kind::Float},
    {GL_FLOAT_MAT4x3, 12, Kind::Float},
    {GL_INT, 1, Kind::Int},
    {GL_INT_VEC2, 2, Kind::Int},
    {GL_INT_VEC3, 3, Kind::Int},
    {GL_INT_VEC4, 4, Kind::Int},
    {GL_BOOL, 1, Kind::Int},
    {GL_BOOL_VEC2, 2, Kind::Int},
    {GL_BOOL_VEC3, 3, Kind::Int},
    {GL_BOOL_VEC4, 4, Kind::Int},
    {GL_UNSIGNED_INT, 1, Kind::Uint},
    {GL_UNSIGNED_INT_VEC2, 2, Kind::Uint},
    {GL_UNSIGNED_INT_VEC3, 3, Kind::Uint},
    {GL_UNSIGNED_INT_VEC4, 4, Kind::Uint},
    {GL_SAMPLER_2D, 1, Kind::Int},
};

// Null for a type that is not in the table; readUniforms turns that into an error, so no uniform
// of an unknown type is silently dropped.
const UniformType* uniformType(GLenum type) {
  for (const UniformType& t : kUniformTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", v);
  return buf;
}

// The pixel layout glGetTexImage is asked for, from a texture's internal format (8 bits a channel).
GLenum pixelFormat(GLint internalFormat) {
  switch (internalFormat) {
    case GL_RGBA:
    case GL_RGBA8:
      return GL_RGBA;
    case GL_RGB:
    case GL_RGB8:
      return GL_RGB;
    case GL_RG:
    case GL_RG8:
      return GL_RG;
    case GL_RED:
    case GL_R8:
      return GL_RED;
    default:
      // Zero is none of the layouts above; readTexture refuses the texture on it before any pixels
      // are asked for.
      return 0;
  }
}

// Bytes per pixel at 8 bits a channel. The last case stands for GL_RED, as readTexture has already
// turned away format 0.
int channels(GLenum format) { return format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_RG ? 2 : 1; }

// Builds the frame of one capture. Draws name their programs, textures and buffers by index into
// the frame's lists; these lists only grow, so an index once given stays good. The maps from GL
// names to indices live as long as the recorder, so each capture reads everything afresh.
class Recorder {
 public:
  Frame frame;
  std::string error;  // the first draw that could not be read back

  // Called before the real GL call, so what is read is what that call will use. A runtime_error is
  // kept rather than passed on: the wraps are called from ordinary drawing code, which goes on
  // drawing while later calls are no longer recorded. The number in the message counts the entries
  // recorded before, clears included.
  void record(Frame::Draw draw) {
    if (!error.empty()) return;
    try {
      // A flush uses none of this state, so it is recorded even where state() would throw, for
      // example with a framebuffer object bound.
      if (draw.call != Frame::Call::Flush) draw.state = state();
      if (draw.draws()) readDraw(draw);
      frame.draws.push_back(std::move(draw));
    } catch (const std::runtime_error& e) {
      error = "draw " + std::to_string(frame.draws.size()) + ": " + e.what();
    }
  }

 private:
  std::unordered_map<GLuint, std::int32_t> programs_;    // GL name → index in frame.programs
  std::unordered_map<GLuint, std::int32_t> textures_;    // GL name → index in frame.textures
  std::unordered_map<GLuint, std::int32_t> lastBuffer_;  // GL name → its latest content's index

  static Frame::State state() {
    Frame::State s;
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox.data());
    s.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    s.depthFunc = integer(GL_DEPTH_FUNC);
    // Filled twice: the depth mask writes one value, the colour mask further down all four.
    GLboolean mask[4] = {};
    glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
    s.depthMask = mask[0] == GL_TRUE;
    s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    s.blendFunc = {integer(GL_BLEND_SRC_RGB), integer(GL_BLEND_DST_RGB), integer(GL_BLEND_SRC_ALPHA),
                   integer(GL_BLEND_DST_ALPHA)};
    s.blendEquation = {integer(GL_BLEND_EQUATION_RGB), integer(GL_BLEND_EQUATION_ALPHA)};
    s.cullFace = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    s.cullFaceMode = integer(GL_CULL_FACE_MODE);
    s.frontFace = integer(GL_FRONT_FACE);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i) s.colorMask[static_cast<size_t>(i)] = mask[i] == GL_TRUE;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor.data());
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearDepth);
    // This and the stencil test have no place in the recorded state, so a clear or draw that
    // depends on either ends the recording instead of being recorded incompletely.
    if (integer(GL_DRAW_FRAMEBUFFER_BINDING) != 0)
      throw std::runtime_error("drawn into a framebuffer object, not the frame");
    if (glIsEnabled(GL_STENCIL_TEST) == GL_TRUE) throw std::runtime_error("the stencil test is on");
    return s;
  }

  // For state with a single value; enums and object names come back as GLint and are stored
  // unsigned.
  static std::uint32_t integer(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return static_cast<std::uint32_t>(v);
  }

  // The program comes first because the uniforms are asked of it. The attributes need d.call to be
  // set already, as it decides whether there are indices to read.
  void readDraw(Frame::Draw& d) {
    const auto program = static_cast<GLuint>(integer(GL_CURRENT_PROGRAM));
    if (program == 0) throw std::runtime_error("no program in use");
    d.program = programIndex(program);
    readUniforms(program, d);
    readAttributes(d);
  }

  // The index of a program in the frame, which is added at its first draw. Only its sources and
  // attribute locations are kept here; uniform values can change between draws and are read for
  // each one.
  std::int32_t programIndex(GLuint program) {
    if (const auto it = programs_.find(program); it != programs_.end()) return it->second;
    Frame::Program p;
    const auto noted = attachedSources().find(program);
    if (noted == attachedSources().end())
      throw std::runtime_error("program " + std::to_string(program) + " has no shader sources");
    for (const auto& [stage, source] : noted->second) p.shaders.push_back({stage, source});
    GLint attributes = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i) {
      char name[256];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
      const GLint location = glGetAttribLocation(program, name);
      // Built-in inputs such as gl_VertexID may be listed as active but have no location to bind.
      if (location >= 0) p.attributes.emplace_back(name, location);
    }
    frame.programs.push_back(std::move(p));
    const auto index = static_cast<std::int32_t>(frame.programs.size() - 1);
    programs_.emplace(program, index);
    return index;
  }

  void readUniforms(GLuint program, Frame::Draw& d) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[256];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
      const UniformType* t = uniformType(type);
      if (t == nullptr)
        throw std::runtime_error(std::string("uniform ") + name + " is of a type not read (" + hex(type) + ")");
      // An array is listed by its first element ("uLights[0]"), with its size.
      std::string base = name;
      // The size check keeps the subtraction from wrapping on a name shorter than the suffix. With
      // size 3, "uLights[0]" becomes "uLights" and the loop asks for "uLights[0]" to "uLights[2]";
      // with size 1 it asks for plain "uLights", which GL takes as the first element.
      if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
      for (GLint e = 0; e < size; ++e) {
        Frame::Uniform u;
        u.name = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
        const GLint location = glGetUniformLocation(program, u.name.c_str());
        if (location < 0) continue;  // a member of a uniform block: no such blocks are drawn with
        u.type = type;
        u.words.resize(static_cast<size_t>(t->components));
        switch (t->kind) {
          case Kind::Float:
            // The words are reinterpreted, not converted, so that float and int values come back
            // bit for bit from one unsigned list.
            glGetUniformfv(program, location, reinterpret_cast<GLfloat*>(u.words.data()));
            break;
          case Kind::Int:
            glGetUniformiv(program, location, reinterpret_cast<GLint*>(u.words.data()));
            break;
          case Kind::Uint:
            glGetUniformuiv(program, location, u.words.data());
            break;
        }
        // The sampler's value is its unit, so this has to follow the read above and precede the
        // move below. Units with no 2D texture are listed too, with -1.
        if (type == GL_SAMPLER_2D) d.textures.emplace_back(u.words[0], textureOn(u.words[0]));
        d.uniforms.push_back(std::move(u));
      }
    }
  }

  // The 2D texture bound on a unit (-1 when none), read back the first time it is seen.
  std::int32_t textureOn(std::uint32_t unit) {
    // A unit's binding can only be asked for while that unit is active. The drawing code's own
    // active unit is put back before returning, as its next glBindTexture relies on it.
    const GLint active = static_cast<GLint>(integer(GL_ACTIVE_TEXTURE));
    glActiveTexture(GL_TEXTURE0 + unit);
    const auto name = static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D));
    std::int32_t index = -1;
    if (name != 0) {
      if (const auto it = textures_.find(name); it != textures_.end()) {
        index = it->second;
      } else {
        frame.textures.push_back(readTexture(name));
        index = static_cast<std::int32_t>(frame.textures.size() - 1);
        textures_.emplace(name, index);
      }
    }
    glActiveTexture(static_cast<GLenum>(active));
    return index;
  }

  // The texture bound to GL_TEXTURE_2D on the active unit.
  static Frame::Texture readTexture(GLuint name) {
    Frame::Texture t;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &t.internalFormat);
    t.format = pixelFormat(t.internalFormat);
    if (t.format == 0) {
      throw std::runtime_error("texture " + std::to_string(name) + " has an internal format not read (" +
                               hex(static_cast<unsigned>(t.internalFormat)) + ")");
    }
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &t.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &t.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &t.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t.wrapT);
    t.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) *
                    static_cast<size_t>(channels(t.format)));
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // GL pads rows to 4 bytes by default: a row of 3 RGB pixels takes 9 bytes but would be written
    // as 12, past the end of a vector sized without padding. The former alignment is restored
    // because the program may rely on it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, t.format, GL_UNSIGNED_BYTE, t.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return t;
  }

  void readAttributes(Frame::Draw& d) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &most);
    for (GLint i = 0; i < most; ++i) {
      const auto index = static_cast<GLuint>(i);
      GLint enabled = 0;
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
      // Disabled slots are left out, so an attribute's place in the list need not be its slot;
      // a.index tells the slot.
      if (enabled == 0) continue;
      Frame::Attribute a;
      a.index = index;
      GLint v = 0;
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &v);
      a.type = static_cast<std::uint32_t>(v);
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &v);
      a.normalized = v != 0;
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &v);
      a.integer = v != 0;
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &v);
      a.divisor = static_cast<std::uint32_t>(v);
      void* pointer = nullptr;
      glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
      // With a buffer bound to the attribute, GL's "pointer" is a byte offset into that buffer.
      a.offset = reinterpret_cast<std::uintptr_t>(pointer);
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &v);
      // Without a buffer the pointer is an address in the program's own memory, and GL can't tell
      // how much to read from there.
      if (v == 0) throw std::runtime_error("attribute " + std::to_string(i) + " reads from no buffer");
      a.buffer = bufferContent(static_cast<GLuint>(v));
      d.attributes.push_back(a);
    }
    // Only indexed calls read the element buffer; for the others a binding left over from earlier
    // is ignored.
    if (d.call == Frame::Call::Elements || d.call == Frame::Call::ElementsInstanced ||
        d.call == Frame::Call::ElementsBaseVertex) {
      const auto elements = static_cast<GLuint>(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING));
      if (elements == 0) throw std::runtime_error("indices from no element buffer");
      d.elements = bufferContent(elements);
    }
  }

  // A buffer's bytes now; the same content as its last reading is kept once.
  std::int32_t bufferContent(GLuint name) {
    // The copy-read target serves only for this reading, so the array and element bindings the
    // coming draw depends on stay untouched.
    const auto bound = static_cast<GLuint>(integer(GL_COPY_READ_BUFFER_BINDING));
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    GLint64 size = 0;
    glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0) glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, bound);
    // Compared with the latest content only. A buffer that holds A, then B, then A again at three
    // draws gives indices 0, 1 and 2, while three draws from an unchanged A share index 0.
    // Attributes interleaved in one buffer share an index in the same way.
    if (const auto it = lastBuffer_.find(name);
        it != lastBuffer_.end() && frame.buffers[static_cast<size_t>(it->second)] == bytes) {
      return it->second;
    }
    frame.buffers.push_back(std::move(bytes));
    const auto index = static_cast<std::int32_t>(frame.buffers.size() - 1);
    lastBuffer_[name] = index;
    return index;
  }
};

std::unique_ptr<Recorder> recorder;  // while a capture is under way

// Starts a description with the call and its mode, 0 for a clear or a flush. The wraps fill in the
// arguments their call has; the other fields keep the defaults of CapturedFrame::Draw.
Frame::Draw call(Frame::Call c, GLenum mode) {
  Frame::Draw d;
  d.call = c;
  d.mode = mode;
  return d;
}

}  // namespace

std::size_t CapturedFrame::drawCalls() const {
  std::size_t n = 0;
  for (const Draw& d : draws) n += d.draws() ? 1 : 0;
  return n;
}

// Counts GL_TRIANGLES draws only; strips, fans, lines and points add nothing. 36 indices drawn 10
// times give 12 × 10 = 120, and the division drops an unfinished triangle, as GL does.
std::size_t CapturedFrame::triangles() const {
  std::size_t n = 0;
  for (const Draw& d : draws) {
    if (d.draws() && d.mode == GL_TRIANGLES)
      n += static_cast<std::size_t>(d.count / 3) * static_cast<std::size_t>(d.instances);
  }
  return n;
}

// Only one capture at a time, as the wraps have a single recorder to report to.
void beginCapture() {
  if (recorder != nullptr) throw std::logic_error("a frame capture is under way already");
  recorder = std::make_unique<Recorder>();
}

CapturedFrame endCapture() {
  if (recorder == nullptr) throw std::logic_error("no frame capture is under way");
  // Taken out first, so the capture is over even when the next line throws: the wraps go back to
  // plain forwarding and a new beginCapture is accepted.
  const std::unique_ptr<Recorder> r = std::move(recorder);
  if (!r->error.empty()) throw std::runtime_error("the frame could not be read back: " + r->error);
  return std::move(r->frame);
}

}  // namespace bench

// ---- the wraps: record while capturing, then forward ----------------------------------------

extern "C" {

void __wrap_glClear(GLbitfield mask) {
  if (bench::recorder != nullptr) {
    bench::CapturedFrame::Draw d = bench::call(bench::CapturedFrame::Call::Clear, 0);
    // The colour and depth cleared to are not arguments; they come with the state that record
    // reads.
    d.clearMask = mask;
    bench::recorder->record(std::move(d));
  }
  __real_glClear(mask);
}

void __wrap_glFlush() {
  if (bench::recorder != nullptr) bench::recorder->record(bench::call(bench::CapturedFrame::Call::Flush, 0));
  __real_glFlush();
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (bench::recorder != nullptr) {
    bench::CapturedFrame::Draw d = bench::call(bench::CapturedFrame::Call::Arrays, mode);
    d.first = first;
    d.count = count;
    bench::recorder->record(std::move(d));
  }
  __real_glDrawArrays(mode, first, count);
}

void __wrap_glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  if (bench::recorder != nullptr) {
    bench::CapturedFrame::Draw d = bench::call(bench::CapturedFrame::Call::ArraysInstanced, mode);
    d.first = first;
    d.count = count;
    d.instances = instances;
    bench::recorder->record(std::move(d));
  }
  __real_glDrawArraysInstanced(mode, first, count, instances);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (bench::recorder != nullptr) {
    bench::CapturedFrame::Draw d = bench::call(bench::CapturedFrame::Call::Elements, mode);
    d.count = count;
    d.indexType = type;
    // An offset in bytes into the bound element buffer, not an address; readAttributes refuses a
    // draw with no such buffer.
    d.indexOffset = reinterpret_cast<std::uintptr_t>(indices);
    bench::recorder->record(std::move(d));
  }
  __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
  if (bench::recorder != nullptr) {
    bench::CapturedFrame::Draw d = bench::call(bench::CapturedFrame::Call::ElementsInstanced, mode);
    d.count = count;
    d.indexType = type;
    d.indexOffset = reinterpret_cast<std::uintptr_t>(indices);
    d.instances = instances;
    bench::recorder->record(std::move(d));
  }
  __real_glDrawElementsInstanced(mode, count, type, indices, instances);
}

void __wrap_glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex) {
  if (bench::recorder != nullptr) {
    bench::CapturedFrame::Draw d = bench::call(bench::CapturedFrame::Call::ElementsBaseVertex, mode);
    d.count = count;
    d.indexType = type;
    d.indexOffset = reinterpret_cast<std::uintptr_t>(indices);
    // GL adds this to each index before fetching the vertex, so the recorded indices alone don't
    // tell which vertices are drawn.
    d.baseVertex = baseVertex;
    bench::recorder->record(std::move(d));
  }
  __real_glDrawElementsBaseVertex(mode, count, type, indices, baseVertex);
}

void __wrap_glAttachShader(GLuint program, GLuint shader) {
  GLint type = 0;
  GLint length = 0;
  glGetShaderiv(shader, GL_SHADER_TYPE, &type);
  glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
  // GL's length counts the closing zero and is 0 for a shader without source, so at least one byte
  // is kept and the text is cut at its zero. A source of 20 characters reports 21 and ends up as
  // 20.
  std::string source(static_cast<size_t>(std::max(length, 1)), '\0');
  glGetShaderSource(shader, length, nullptr, source.data());
  source.resize(std::strlen(source.c_str()));
  // Keyed by stage, so a program holds one source for each stage: the one attached last.
  bench::attachedSources()[program][static_cast<GLenum>(type)] = std::move(source);
  __real_glAttachShader(program, shader);
}

}  // extern "C"
