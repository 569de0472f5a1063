/*
 * Gathers vertices and 16-bit indices in two vectors and sends them to GL as one indexed draw. The
 * add methods turn quads, triangle lists and fans into plain triangles, so different shapes can
 * share a draw. A flush comes from a texture change, from running out of index range, or from the
 * owner, who must call it before changing GL state that the waiting triangles depend on. The
 * program must already be bound then, because the batch binds just its texture, buffers and
 * attributes.
 */
#include "gl_batch.h"

#include <algorithm>
#include <cstddef>

#include "gl_shader_program.h"

namespace engine {

namespace {
// With at most 65535 vertices the highest index is 65534, which fits a uint16_t.
constexpr std::size_t MAX_VERTICES = 65535;
}

GlBatch::~GlBatch() {
    release();
}

void GlBatch::init(GlApi& gl) {
    gl_ = &gl;
    gl.glGenBuffers(1, &vertexBuffer_);
    gl.glGenBuffers(1, &indexBuffer_);
    // Room for 1024 quads, at 4 vertices and 6 indices each, before the vectors have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

void GlBatch::release() {
    // The null pointer marks a batch that was not set up or is already released, so the destructor
    // can follow an explicit release. The context must still be current when there are buffers to
    // delete.
    if (gl_ == nullptr) return;
    if (vertexBuffer_ != 0) gl_->glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_ != 0) gl_->glDeleteBuffers(1, &indexBuffer_);
    vertexBuffer_ = indexBuffer_ = 0;
    gl_ = nullptr;
}

void GlBatch::useTexture(GLuint texture) {
    if (texture == texture_) return;
    // The waiting triangles belong to the old texture, so they are drawn before texture_ changes.
    flush();
    texture_ = texture;
}

void GlBatch::reserve(std::size_t vertexCount) {
    // 65532 waiting vertices plus a quad make 65536, one too many, so they are drawn first and the
    // quad starts at index 0. The texture stays chosen. A caller must not ask for more than
    // MAX_VERTICES at once, since an emptied batch can't hold that either.
    if (vertices_.size() + vertexCount > MAX_VERTICES) flush();
}

void GlBatch::addQuad(const GlVertex* corners) {
    reserve(4);
    // Read after reserve, because a flush there empties the vector and moves the base back to 0.
    auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    // Two triangles sharing the diagonal from the first to the third corner: with base 8 the
    // indices are 8, 9, 10 and 10, 11, 8.
    const uint16_t quad[6] = {base,
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 3),
                              base};
    indices_.insert(indices_.end(), quad, quad + 6);
}

void GlBatch::addTriangleList(const GlVertex* vertices, std::size_t count) {
    count -= count % 3;
    // Large meshes go in pieces so each piece's indices fit 16 bits.
    constexpr std::size_t PIECE = 3 * 4096;
    // PIECE is a multiple of 3, so no triangle is split between draws. For 20000 vertices the
    // remainder of 2 is dropped, and the 19998 left go in as pieces of 12288 and 7710.
    for (std::size_t start = 0; start < count; start += PIECE) {
        const std::size_t n = std::min(PIECE, count - start);
        reserve(n);
        auto base = static_cast<uint16_t>(vertices_.size());
        vertices_.insert(vertices_.end(), vertices + start, vertices + start + n);
        for (std::size_t i = 0; i < n; ++i) indices_.push_back(static_cast<uint16_t>(base + i));
    }
}

void GlBatch::addFan(const GlVertex* vertices, std::size_t count) {
    // A fan can't be cut into pieces as simply as a list, since its triangles share the first
    // point, so one too large for the index range is dropped whole.
    if (count < 3 || count > MAX_VERTICES) return;
    reserve(count);
    auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    // n points give n - 2 triangles: five points make (0,1,2), (0,2,3) and (0,3,4), shifted by
    // base.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(static_cast<uint16_t>(base + i));
        indices_.push_back(static_cast<uint16_t>(base + i + 1));
    }
}

void GlBatch::flush() {
    // Without a GL table the collected data is dropped, so it can't turn up in a later draw.
    if (indices_.empty() || gl_ == nullptr) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    GlApi& gl = *gl_;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Orphaning the store each time lets the driver keep drawing from the old one.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GlVertex)),
                    vertices_.data(), GL_STREAM_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                    indices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    // Buffer and attribute state is set again for each draw, so other code may change it between
    // flushes. The attribute pointers refer to the buffer bound to GL_ARRAY_BUFFER at this moment,
    // so that binding has to come first, and the offsets count from its start.
    gl.glEnableVertexAttribArray(GlShaderProgram::ATTRIB_POSITION);
    gl.glEnableVertexAttribArray(GlShaderProgram::ATTRIB_TEX_COORD);
    gl.glEnableVertexAttribArray(GlShaderProgram::ATTRIB_COLOR);
    gl.glVertexAttribPointer(GlShaderProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offsetof(GlVertex, x)));
    gl.glVertexAttribPointer(GlShaderProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offsetof(GlVertex, u)));
    // GL_TRUE normalises the bytes, so the shader sees 255 as 1.0.
    gl.glVertexAttribPointer(GlShaderProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(offsetof(GlVertex, r)));
    // The null is an offset of 0 into the bound index buffer, not a missing pointer.
    gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
