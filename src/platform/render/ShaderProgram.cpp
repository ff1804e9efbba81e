/*
 * Turns a pair of GLSL texts into one linked GL program and sends it uniform values by name. The
 * constructor compiles both stages, then links, and throws at the first step that fails. Each
 * set() finds its uniform through the location cache and writes to whichever program is current in
 * GL, so use() has to come first. Moving hands over the program and its cache together, since
 * locations hold for one program alone.
 */
#include "platform/render/ShaderProgram.h"

#include <stdexcept>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Gl.h"

namespace platform {

namespace {

GLuint compile(GLenum stage, const std::string& versionLine, const char* source, const char* name) {
  const std::string prefix = versionLine + "\nprecision highp float;\nprecision highp int;\n#line 1\n";
  const char* parts[2] = {prefix.c_str(), source};
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[4096] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader \"") + name + "\" (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") did not compile: " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& versionLine, const char* vertexSource, const char* fragmentSource,
                             const char* name) {
  const GLuint vs = compile(GL_VERTEX_SHADER, versionLine, vertexSource, name);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, versionLine, fragmentSource, name);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the vertex shader has to be freed
    // here.
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are just marked for deletion here and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[4096] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    glDeleteProgram(program_);
    program_ = 0;
    throw std::runtime_error(std::string("shader \"") + name + "\" did not link: " + log);
  }
}

ShaderProgram::~ShaderProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)), locations_(std::move(other.locations_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    if (program_ != 0) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
    locations_ = std::move(other.locations_);
  }
  return *this;
}

void ShaderProgram::use() const { glUseProgram(program_); }

// A name that is not an active uniform gives -1, which is cached too; GL silently ignores writes
// to -1.
int ShaderProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it == locations_.end()) it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
  return it->second;
}

void ShaderProgram::set(const char* u, float v) { glUniform1f(location(u), v); }
void ShaderProgram::set(const char* u, int v) { glUniform1i(location(u), v); }
void ShaderProgram::set(const char* u, const glm::vec2& v) { glUniform2fv(location(u), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* u, const glm::vec3& v) { glUniform3fv(location(u), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* u, const glm::vec4& v) { glUniform4fv(location(u), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* u, const glm::mat4& v) {
  glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace platform
