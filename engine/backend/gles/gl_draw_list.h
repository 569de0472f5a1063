#pragma once
// One frame's drawing, recorded before any of it reaches GL. Before the frame is drawn, what an opaque
// draw above hides completely is dropped; where it hides a draw in part, the opaque area is marked in
// the depth buffer first (each draw carries a depth in the order it was recorded), so the hidden part
// is not filled; and draws of one texture are brought next to each other where they do not overlap
// what they move past, so they batch into one call. None of it changes a pixel: what is left out is
// overwritten by an opaque draw later, and draws that share no pixel may be drawn in either order.
// Makes no GL call itself.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/types.h"
#include "gl_api.h"
#include "gl_batch.h"

namespace engine {

// An axis-aligned box in drawable pixels (origin bottom left, as GL's window coordinates).
struct PixelBox {
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
};

class GlDrawList {
  public:
    enum class Kind { QUAD, TRIANGLES, PUSH_CLIP, POP_CLIP, BEGIN_LAYER, END_LAYER };

    struct Command {
        Kind kind = Kind::TRIANGLES;
        GLuint texture = 0;
        std::size_t first = 0;  // QUAD (four corners) and TRIANGLES (three a triangle): its vertices
        std::size_t count = 0;
        PixelBox bounds;      // every pixel a draw may touch lies inside
        bool opaque = false;  // the draw writes opaque colour on every pixel centre inside opaqueBox
        PixelBox opaqueBox;
        bool solid = false;    // every pixel it writes is opaque colour: blending would change none of them
        std::size_t clip = 0;  // PUSH_CLIP: index into clips()
        bool inverted = false;
        float opacity = 1.f;  // END_LAYER
        int clipDepth = 0;    // clips open and layers open when it was recorded
        int layerDepth = 0;
        bool hidden = false;  // set by prepare(): covered by an opaque draw recorded after it
    };

    // Forgets the last frame (keeps the memory).
    void clear();

    // A quad (bottom left, bottom right, top right, top left) with one texture; bounds, opaqueBox and
    // solid as for addTriangles.
    void addQuad(GLuint texture, const GlVertex corners[4], const PixelBox& bounds, const PixelBox* opaqueBox,
                 bool solid = false);
    // Triangles with one texture (count a multiple of 3; a remainder is ignored). bounds holds every
    // vertex. opaqueBox, when given, is where the draw writes opaque colour whatever lies beneath; solid,
    // that every pixel it writes anywhere is opaque colour.
    void addTriangles(GLuint texture, const GlVertex* vertices, std::size_t count, const PixelBox& bounds,
                      const PixelBox* opaqueBox, bool solid = false);
    // Clip and layer brackets, as on the canvas: nothing is moved across them.
    void pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted);
    void popClip();
    void beginLayer();
    void endLayer(float opacity);

    // Clips and layers open (in what was recorded so far).
    int openClips() const { return clipDepth_; }
    int openLayers() const { return layerDepth_; }

    // Marks the hidden draws and works out the drawing order. Call once, after recording.
    void prepare();

    // After prepare(): areas to mark in the depth buffer before anything is drawn, in drawable pixels,
    // each with its depth (clip space); empty when no opaque draw hides enough of an earlier one.
    struct Occluder {
        PixelBox box;
        float z = 0.f;
    };
    const std::vector<Occluder>& occluders() const { return occluders_; }

    // The commands to carry out, in order, after prepare(); hidden draws are left out.
    const std::vector<const Command*>& order() const { return order_; }
    const GlVertex* vertices(const Command& command) const { return vertices_.data() + command.first; }
    const std::vector<std::vector<Vec2>>& clipPolygons(const Command& command) const {
        return clips_[command.clip];
    }
    // Draws recorded, and those prepare() found hidden.
    int recordedDraws() const { return recordedDraws_; }
    int hiddenDraws() const { return hiddenDraws_; }

    // True when every pixel centre inside inner also lies inside outer (not on its edge).
    static bool coversPixelCentres(const PixelBox& outer, const PixelBox& inner);

  private:
    void addDraw(Kind kind, GLuint texture, const GlVertex* vertices, std::size_t count,
                 const PixelBox& bounds, const PixelBox* opaqueBox, bool solid);
    void hideCovered();
    void markOccluders();
    void orderByTexture();

    std::vector<Command> commands_;
    std::vector<GlVertex> vertices_;
    std::vector<std::vector<std::vector<Vec2>>> clips_;
    std::vector<const Command*> order_;
    std::vector<Occluder> occluders_;
    // A run of commands drawn one after the other with one texture (or one clip or layer bracket).
    struct Batch {
        GLuint texture = 0;
        bool bracket = false;
        std::vector<std::size_t> members;
    };
    std::vector<Batch> batches_;
    std::size_t batchesUsed_ = 0;
    int clipDepth_ = 0;
    int layerDepth_ = 0;
    int recordedDraws_ = 0;
    int hiddenDraws_ = 0;
};

}  // namespace engine
