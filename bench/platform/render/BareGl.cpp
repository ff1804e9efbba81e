/*
 * Turns shader sources into a linked program and puts finished frames on a display's window. The
 * names compile returns go into link, which deletes them, so a caller keeps only the program. Both
 * delete their own GL object before throwing. A context must be current before any of this is
 * called, which is what makeCurrent arranges.
 */
#include "BareGl.h"

#include <SDL.h>

#include <stdexcept>

#include "PlainGlLoop.h"
#include "platform/render/Display.h"

namespace bench {

namespace gl {

GLuint compile(GLenum stage, const std::string& source) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "a vertex" : "a fragment") +
                             " shader does not compile: " + log);
  }
  return s;
}

GLuint link(const std::vector<GLuint>& shaders, const std::vector<std::pair<std::string, GLint>>& attributeLocations) {
  const GLuint program = glCreateProgram();
  for (GLuint s : shaders) glAttachShader(program, s);
  // Attribute locations take effect only at a link, so they are bound before it.
  for (const auto& [name, location] : attributeLocations)
    glBindAttribLocation(program, static_cast<GLuint>(location), name.c_str());
  glLinkProgram(program);
  // A shader still attached is only marked for deletion and goes when the program does.
  for (GLuint s : shaders) glDeleteShader(s);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("a program does not link: ") + log);
  }
  return program;
}

void present(platform::Display& display) {
  SDL_GL_SwapWindow(display.window());
  glFinish();
}

}  // namespace gl

void makeCurrent(platform::Display& display) {
  SDL_GL_MakeCurrent(display.window(), static_cast<SDL_GLContext>(display.glContext()));
}

void finishDrawing() { glFinish(); }

}  // namespace bench
