#pragma once
// GL ES 2 entry points from the platform's GL ES library, for a context made by someone else (a phone's
// GL view, EGL in a test): the functions of libGLESv2 act on the calling thread's current context.

#include "gles/gl_api.h"

namespace engine {

// A loader over libGLESv2 (opened on first use, never closed); its lookups give null when the library
// cannot be opened (one log line).
GlProcLoader platformGlLoader();

}  // namespace engine
