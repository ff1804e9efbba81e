#pragma once
// The few bare GL steps the plain loops share (PlainGlLoop, ReplayGlLoop): compiling and linking
// a program and presenting a frame as the game does. Included by their sources only.

#include <string>
#include <utility>
#include <vector>

#include "platform/render/Gl.h"

namespace platform {
class Display;
}

namespace bench::gl {

// A compiled shader; std::runtime_error with GL's log when it does not compile.
GLuint compile(GLenum stage, const std::string& source);
// The shaders linked into a program, each attribute bound to its location first; the shaders are
// deleted. std::runtime_error with GL's log when it does not link.
GLuint link(const std::vector<GLuint>& shaders,
            const std::vector<std::pair<std::string, GLint>>& attributeLocations = {});
// Presents the drawn frame the way the game does (a swap of the display's window) and waits
// until everything drawn is finished.
void present(platform::Display& display);

}  // namespace bench::gl
