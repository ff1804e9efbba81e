#pragma once
// One frame's drawing as OpenGL saw it, recorded from outside the engine, so that a plain GL loop
// can draw it again (ReplayGlLoop.h).
//
// A program linked with this library's link options has its GL draw entry points (glClear,
// glDrawArrays, glDrawElements and their instanced and base-vertex forms, and glFlush, which
// hands the driver what is drawn so far) wrapped by the linker
// (-Wl,--wrap=...): the engine's renderer and Dear ImGui's backend call GL through the same
// prototypes, so every draw of a frame passes through here. Between beginCapture() and
// endCapture(), each draw is recorded before it is forwarded: it is read back through GL's own
// queries (the program and its shaders' sources, its active uniforms and their values, the bound
// vertex array's attributes and the bytes of their buffers and of the element buffer, the
// textures on the units its samplers use, and the fixed-function state). Outside a capture each
// wrap forwards at once. glAttachShader is wrapped as well, always: it notes each shader's
// source as the program gets it, since a program may detach its shaders once linked.
//
// Desktop GL only (buffers are read back with glGetBufferSubData, textures with glGetTexImage).
// The header names no GL type: GL's enums and names are held as 32-bit integers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct CapturedFrame {
  // The fixed-function state a draw or a clear ran under.
  struct State {
    std::array<std::int32_t, 4> viewport{};
    bool scissorTest = false;
    std::array<std::int32_t, 4> scissorBox{};
    bool depthTest = false;
    std::uint32_t depthFunc = 0;
    bool depthMask = true;
    bool blend = false;
    std::array<std::uint32_t, 4> blendFunc{};      // source and destination RGB, source and destination alpha
    std::array<std::uint32_t, 2> blendEquation{};  // RGB, alpha
    bool cullFace = false;
    std::uint32_t cullFaceMode = 0;
    std::uint32_t frontFace = 0;
    std::array<bool, 4> colorMask{};
    std::array<float, 4> clearColor{};
    float clearDepth = 1;
    bool operator==(const State&) const = default;
  };
  struct Shader {
    std::uint32_t stage = 0;  // GL_VERTEX_SHADER, GL_FRAGMENT_SHADER
    std::string source;
  };
  struct Program {
    std::vector<Shader> shaders;
    std::vector<std::pair<std::string, std::int32_t>> attributes;  // active attribute → location
  };
  // One uniform (one element of an array), its value as GL holds it: raw 32-bit words.
  struct Uniform {
    std::string name;  // "uModel", "uLights[2]"
    std::uint32_t type = 0;
    std::vector<std::uint32_t> words;
    bool operator==(const Uniform&) const = default;
  };
  struct Texture {
    std::int32_t width = 0, height = 0;
    std::int32_t internalFormat = 0;
    std::uint32_t format = 0;  // of `pixels`: GL_RGBA, GL_RGB, GL_RG or GL_RED, unsigned bytes
    std::int32_t minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    std::vector<std::uint8_t> pixels;  // level 0, rows bottom-up as GL keeps them
  };
  struct Attribute {
    std::uint32_t index = 0;
    std::int32_t size = 4;
    std::uint32_t type = 0;
    bool normalized = false;
    bool integer = false;  // glVertexAttribIPointer
    std::int32_t stride = 0;
    std::uintptr_t offset = 0;
    std::uint32_t divisor = 0;
    std::int32_t buffer = -1;  // index into `buffers`
  };
  enum class Call { Clear, Flush, Arrays, ArraysInstanced, Elements, ElementsInstanced, ElementsBaseVertex };
  struct Draw {
    Call call = Call::Arrays;
    std::uint32_t mode = 0;          // GL_TRIANGLES...
    std::int32_t first = 0;          // arrays
    std::int32_t count = 0;          // vertices or indices
    std::uint32_t indexType = 0;     // elements
    std::uintptr_t indexOffset = 0;  // bytes into the element buffer
    std::int32_t instances = 1;
    std::int32_t baseVertex = 0;
    std::uint32_t clearMask = 0;  // Clear
    State state;
    std::int32_t program = -1;  // index into `programs`; -1 for a clear
    std::vector<Uniform> uniforms;
    // Texture unit → index into `textures` (-1: none bound), for each sampler.
    std::vector<std::pair<std::uint32_t, std::int32_t>> textures;
    std::vector<Attribute> attributes;  // the enabled arrays of the bound vertex array
    std::int32_t elements = -1;         // index into `buffers`

    // A draw call, not a clear or a flush.
    [[nodiscard]] bool draws() const { return call != Call::Clear && call != Call::Flush; }
  };

  std::vector<Program> programs;
  std::vector<std::vector<std::uint8_t>> buffers;  // each distinct buffer content once
  std::vector<Texture> textures;
  std::vector<Draw> draws;  // in the order they were made, clears and flushes included

  [[nodiscard]] std::size_t drawCalls() const;  // the draws, not the clears and flushes
  [[nodiscard]] std::size_t triangles() const;  // of the triangle-list draws, instances counted
};

// Starts recording every draw and clear; std::logic_error if a capture is under way already.
void beginCapture();
// Stops recording and returns what was recorded; std::logic_error if none was under way, and
// std::runtime_error if a draw could not be read back (what it was, and why: a framebuffer
// other than the default one, a texture format this does not read...).
CapturedFrame endCapture();

}  // namespace bench
