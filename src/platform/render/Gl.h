#pragma once
// The OpenGL API the renderer uses: OpenGL 3.3 core on desktops, OpenGL ES 3.0 on phones
// (EMBERWING_GLES). Only calls present in both are used, so one renderer serves both.

#if defined(EMBERWING_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
