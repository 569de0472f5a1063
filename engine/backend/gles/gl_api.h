/*
 * Turns one list of GL functions into a table of pointers. The list takes a macro X and applies it
 * to each row, so the struct below expands it to declare its members and load expands the same
 * list to fill them, and the two stay in step. GL_GLES_PROTOTYPES is set to 0 before gl2.h is
 * included, so the header gives types and constants but no function prototypes, and nothing has to
 * link against a GLES library for them. Load the table once the context is current and before the
 * first call through it; the pointers are null until then.
 */
#pragma once
// The OpenGL ES 2.0 functions the renderer uses, loaded through whoever made the context (SDL, EGL, a
// phone's GL view), so one renderer runs on a desktop GL driver and on a GLES driver alike.

#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

namespace engine {

// Every GL entry point the renderer calls: name, return type, parameter list.
#define ENGINE_GL_FUNCTIONS(X)                                                                             \
    X(glActiveTexture, void, (GLenum))                                                                     \
    X(glAttachShader, void, (GLuint, GLuint))                                                              \
    X(glBindAttribLocation, void, (GLuint, GLuint, const GLchar*))                                         \
    X(glBindBuffer, void, (GLenum, GLuint))                                                                \
    X(glBindFramebuffer, void, (GLenum, GLuint))                                                           \
    X(glBindRenderbuffer, void, (GLenum, GLuint))                                                          \
    X(glBindTexture, void, (GLenum, GLuint))                                                               \
    X(glBlendFunc, void, (GLenum, GLenum))                                                                 \
    X(glBlendFuncSeparate, void, (GLenum, GLenum, GLenum, GLenum))                                         \
    X(glBufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                                       \
    X(glBufferSubData, void, (GLenum, GLintptr, GLsizeiptr, const void*))                                  \
    X(glCheckFramebufferStatus, GLenum, (GLenum))                                                          \
    X(glClear, void, (GLbitfield))                                                                         \
    X(glClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                            \
    X(glClearStencil, void, (GLint))                                                                       \
    X(glColorMask, void, (GLboolean, GLboolean, GLboolean, GLboolean))                                     \
    X(glCompileShader, void, (GLuint))                                                                     \
    X(glCreateProgram, GLuint, (void))                                                                     \
    X(glCreateShader, GLuint, (GLenum))                                                                    \
    X(glDeleteBuffers, void, (GLsizei, const GLuint*))                                                     \
    X(glDeleteFramebuffers, void, (GLsizei, const GLuint*))                                                \
    X(glDeleteProgram, void, (GLuint))                                                                     \
    X(glDeleteRenderbuffers, void, (GLsizei, const GLuint*))                                               \
    X(glDeleteShader, void, (GLuint))                                                                      \
    X(glDeleteTextures, void, (GLsizei, const GLuint*))                                                    \
    X(glDepthMask, void, (GLboolean))                                                                      \
    X(glDisable, void, (GLenum))                                                                           \
    X(glDisableVertexAttribArray, void, (GLuint))                                                          \
    X(glDrawArrays, void, (GLenum, GLint, GLsizei))                                                        \
    X(glDrawElements, void, (GLenum, GLsizei, GLenum, const void*))                                        \
    X(glEnable, void, (GLenum))                                                                            \
    X(glEnableVertexAttribArray, void, (GLuint))                                                           \
    X(glFinish, void, (void))                                                                              \
    X(glFramebufferRenderbuffer, void, (GLenum, GLenum, GLenum, GLuint))                                   \
    X(glFramebufferTexture2D, void, (GLenum, GLenum, GLenum, GLuint, GLint))                               \
    X(glGenBuffers, void, (GLsizei, GLuint*))                                                              \
    X(glGenFramebuffers, void, (GLsizei, GLuint*))                                                         \
    X(glGenRenderbuffers, void, (GLsizei, GLuint*))                                                        \
    X(glGenTextures, void, (GLsizei, GLuint*))                                                             \
    X(glGetError, GLenum, (void))                                                                          \
    X(glGetIntegerv, void, (GLenum, GLint*))                                                               \
    X(glGetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                     \
    X(glGetProgramiv, void, (GLuint, GLenum, GLint*))                                                      \
    X(glGetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                      \
    X(glGetShaderiv, void, (GLuint, GLenum, GLint*))                                                       \
    X(glGetString, const GLubyte*, (GLenum))                                                               \
    X(glGetUniformLocation, GLint, (GLuint, const GLchar*))                                                \
    X(glLinkProgram, void, (GLuint))                                                                       \
    X(glPixelStorei, void, (GLenum, GLint))                                                                \
    X(glReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                         \
    X(glRenderbufferStorage, void, (GLenum, GLenum, GLsizei, GLsizei))                                     \
    X(glScissor, void, (GLint, GLint, GLsizei, GLsizei))                                                   \
    X(glShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                         \
    X(glStencilFunc, void, (GLenum, GLint, GLuint))                                                        \
    X(glStencilMask, void, (GLuint))                                                                       \
    X(glStencilOp, void, (GLenum, GLenum, GLenum))                                                         \
    X(glTexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))    \
    X(glTexParameteri, void, (GLenum, GLenum, GLint))                                                      \
    X(glTexSubImage2D, void, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
    X(glUniform1f, void, (GLint, GLfloat))                                                                 \
    X(glUniform1i, void, (GLint, GLint))                                                                   \
    X(glUniform4f, void, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                      \
    X(glUniformMatrix4fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))                               \
    X(glUseProgram, void, (GLuint))                                                                        \
    X(glVertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))               \
    X(glViewport, void, (GLint, GLint, GLsizei, GLsizei))

// Gives the address of a GL entry point by name, or null (SDL_GL_GetProcAddress, eglGetProcAddress).
using GlProcLoader = void* (*)(const char* name);

// The loaded GL entry points of the current context. Valid only while that context is current.
struct GlApi {
// A row expands to one member that starts as null: X(glBindBuffer, void, (GLenum, GLuint)) becomes
// void(GL_APIENTRY* glBindBuffer)(GLenum, GLuint) = nullptr. The parameter list brings its own
// parentheses, so its commas don't split the macro argument and it can be pasted straight after
// the name. GL_APIENTRY carries the platform's calling convention; without it a call could go
// wrong where the driver's convention differs from the default, as on 32-bit Windows. The
// semicolon belongs to the macro, so the list is expanded without one.
#define ENGINE_GL_DECLARE(name, ret, params) ret(GL_APIENTRY* name) params = nullptr;
    // Members take the GL functions' own names, so a call reads gl.glClear(...). A new function
    // needs one more row in the list, and that row also makes it required: load gives false when
    // the driver lacks it. The types in a row must match GL's real signature, since load casts a
    // bare address to them and the compiler can't check it. GlBatch and GlCanvas keep a pointer to
    // this struct, not a copy, so it must stay in place and outlive their release.
    ENGINE_GL_FUNCTIONS(ENGINE_GL_DECLARE)
#undef ENGINE_GL_DECLARE

    // True when the context is OpenGL ES (shader bodies get a "#version 100" header then).
    bool isEs = false;

    // Loads every entry point of the current context through loader; false (with one log line per
    // missing function) if any is missing or the loader is null.
    bool load(GlProcLoader loader, bool es);
};

}  // namespace engine
