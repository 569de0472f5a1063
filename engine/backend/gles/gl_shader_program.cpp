/*
 * Builds a GL program from two shader bodies: build compiles each behind a header chosen by
 * gl_->isEs, links them and keeps the name in program_, which uniform then queries. A failing step
 * logs the driver's message and deletes what was created, so program_ is nonzero only after a
 * complete build. The GlApi given to build is kept as a pointer and must outlive this object's GL
 * calls, the destructor's included.
 */
#include "gl_shader_program.h"

#include <vector>

#include "engine/log.h"

namespace engine {

namespace {

// GLSL ES 1.00 needs a default float precision in fragment shaders; desktop GLSL 1.20 knows no
// precision qualifiers, so they are defined away there.
const char* ES_VERTEX_HEADER = "#version 100\n";
const char* ES_FRAGMENT_HEADER = "#version 100\nprecision mediump float;\n";
const char* DESKTOP_HEADER = "#version 120\n#define lowp\n#define mediump\n#define highp\n";

}  // namespace

GlShaderProgram::~GlShaderProgram() {
    release();
}

void GlShaderProgram::release() {
    if (program_ != 0 && gl_ != nullptr) gl_->glDeleteProgram(program_);
    program_ = 0;
}

// Reads gl_, so build sets that first. Returns 0 on failure, with the shader already deleted, so
// the caller frees only nonzero results.
GLuint GlShaderProgram::compile(GLenum type, const std::string& body) {
    std::string source =
        gl_->isEs ? (type == GL_VERTEX_SHADER ? ES_VERTEX_HEADER : ES_FRAGMENT_HEADER) : DESKTOP_HEADER;
    source += body;
    GLuint shader = gl_->glCreateShader(type);
    const GLchar* text = source.c_str();
    gl_->glShaderSource(shader, 1, &text, nullptr);
    gl_->glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl_->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl_->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero; at least one zeroed char is kept so
        // that %s has a string to print even when the log is empty.
        std::vector<GLchar> info(static_cast<size_t>(length > 1 ? length : 1), '\0');
        gl_->glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
        engine::log("render", "%s shader does not compile: %s",
                    type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.data());
        gl_->glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlShaderProgram::build(GlApi& gl, const std::string& vertexBody, const std::string& fragmentBody) {
    // Comes before gl_ changes, so an old program is deleted through the GlApi that made it; it
    // also leaves program_ at 0 if this build fails.
    release();
    gl_ = &gl;
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexBody);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentBody);
    // Tested only after both compiles, so one run logs the errors of both shaders.
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) gl.glDeleteShader(vertex);
        if (fragment != 0) gl.glDeleteShader(fragment);
        return false;
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    // Attribute bindings take effect at link time, so they must precede glLinkProgram.
    gl.glBindAttribLocation(program, ATTRIB_POSITION, "a_position");
    gl.glBindAttribLocation(program, ATTRIB_TEX_COORD, "a_texCoord");
    gl.glBindAttribLocation(program, ATTRIB_COLOR, "a_color");
    gl.glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<GLchar> info(static_cast<size_t>(length > 1 ? length : 1), '\0');
        gl.glGetProgramInfoLog(program, static_cast<GLsizei>(info.size()), nullptr, info.data());
        engine::log("render", "shader program does not link: %s", info.data());
        gl.glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

GLint GlShaderProgram::uniform(const char* name) const {
    if (program_ == 0) return -1;
    return gl_->glGetUniformLocation(program_, name);
}

}  // namespace engine
