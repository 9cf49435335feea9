#pragma once
// Internal to engine/render's .cpp files: the GL entry points. Mesa and the desktop GL
// libraries export every core function, so the prototypes are linked directly; a phone build
// swaps this for <GLES3/gl3.h>. Never include this from a header outside detail/.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
