#pragma once
// OpenGL 3.3 core through the system's GL library. Only what OpenGL ES 3.0 also has is used, so a
// phone build swaps this header for <GLES3/gl3.h> and nothing else.
#if defined(POCKET_GLES)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
