// The one include of the OpenGL ES 3.0 API, with the extension constants the renderer names.
#pragma once

#include <GLES3/gl3.h>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
