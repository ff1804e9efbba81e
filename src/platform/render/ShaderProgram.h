#pragma once
// A linked GLSL program built from one shared source per stage. The first line is the context's
// version ("#version 330 core" or "#version 300 es"), followed by a precision line, then the
// source, so one text serves desktop GL 3.3 and GLES 3.0.

#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace platform {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Compiles and links; throws std::runtime_error with the driver's log on failure.
  ShaderProgram(const std::string& versionLine, const char* vertexSource, const char* fragmentSource,
                const char* name);
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const;
  [[nodiscard]] unsigned id() const { return program_; }
  void set(const char* uniform, float v);
  void set(const char* uniform, int v);
  void set(const char* uniform, const glm::vec2& v);
  void set(const char* uniform, const glm::vec3& v);
  void set(const char* uniform, const glm::vec4& v);
  void set(const char* uniform, const glm::mat4& v);

 private:
  int location(const char* uniform);
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace platform
