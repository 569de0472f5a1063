#pragma once
// A linked GLSL program built from GLSL ES 1.00 bodies; the version header is chosen for the context.

#include <string>

#include "gl_api.h"

namespace engine {

class GlShaderProgram {
  public:
    // Attribute slots bound before linking, shared by every program of the renderer.
    static constexpr GLuint ATTRIB_POSITION = 0;
    static constexpr GLuint ATTRIB_TEX_COORD = 1;
    static constexpr GLuint ATTRIB_COLOR = 2;

    GlShaderProgram() = default;
    ~GlShaderProgram();
    GlShaderProgram(const GlShaderProgram&) = delete;
    GlShaderProgram& operator=(const GlShaderProgram&) = delete;

    // Compiles and links; false with the driver's log on failure (the program stays unusable).
    // The bodies use a_position, a_texCoord and a_color as attribute names.
    bool build(GlApi& gl, const std::string& vertexBody, const std::string& fragmentBody);

    // Releases the program; safe to call twice. Needs the context that built it to be current.
    void release();

    // The GL name, 0 before a successful build.
    GLuint id() const { return program_; }

    // The location of a uniform, -1 when the program has none of that name.
    GLint uniform(const char* name) const;

  private:
    GLuint compile(GLenum type, const std::string& body);

    GlApi* gl_ = nullptr;
    GLuint program_ = 0;
};

}  // namespace engine
