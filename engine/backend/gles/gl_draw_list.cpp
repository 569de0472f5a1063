#include "gl_draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far GL may move an edge when it snaps vertices to its sub-pixel grid (at least 4 bits are
// required; a sixteenth of a pixel is two of those steps).
constexpr float SNAP_SLACK = 1.f / 16.f;
// Opaque boxes kept while walking back through a frame; the largest win.
constexpr std::size_t MAX_COVERS = 8;
// Batches looked back through for one of the same texture.
constexpr std::size_t LOOKBACK = 16;
// Depth marks cost a fill of their own, and the depth test a little on every fragment after them: an
// area is marked only when it is this large (pixels) and what it hides of earlier draws adds up to this
// many times its own area.
constexpr float MIN_OCCLUDER_AREA = 128.f * 128.f;
constexpr float MIN_HIDDEN_PER_MARKED = 2.f;
constexpr std::size_t MAX_OCCLUDERS = 16;
// Draws in a frame beyond which depths are not given: each needs two steps a 16-bit depth buffer tells
// apart.
constexpr std::size_t MAX_DEPTH_DRAWS = 8000;

bool isDraw(GlDrawList::Kind kind) {
    return kind == GlDrawList::Kind::QUAD || kind == GlDrawList::Kind::TRIANGLES;
}

// Whether two boxes may share a pixel; touching counts.
bool mayOverlap(const PixelBox& a, const PixelBox& b) {
    return a.minX <= b.maxX + SNAP_SLACK && b.minX <= a.maxX + SNAP_SLACK && a.minY <= b.maxY + SNAP_SLACK &&
           b.minY <= a.maxY + SNAP_SLACK;
}

float area(const PixelBox& box) {
    return (box.maxX - box.minX) * (box.maxY - box.minY);
}

float overlapArea(const PixelBox& a, const PixelBox& b) {
    const float width = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
    const float height = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
    return width > 0.f && height > 0.f ? width * height : 0.f;
}

// The first and last pixel centres (i + 0.5) inside [from, to], slack included; first > last when none.
void centresWithin(float from, float to, float& first, float& last) {
    first = std::ceil(from - SNAP_SLACK - 0.5f) + 0.5f;
    last = std::floor(to + SNAP_SLACK - 0.5f) + 0.5f;
}

}  // namespace

bool GlDrawList::coversPixelCentres(const PixelBox& outer, const PixelBox& inner) {
    float firstX = 0.f, lastX = 0.f, firstY = 0.f, lastY = 0.f;
    centresWithin(inner.minX, inner.maxX, firstX, lastX);
    centresWithin(inner.minY, inner.maxY, firstY, lastY);
    if (firstX > lastX || firstY > lastY) return true;  // it touches no pixel centre at all
    return firstX > outer.minX + SNAP_SLACK && lastX < outer.maxX - SNAP_SLACK &&
           firstY > outer.minY + SNAP_SLACK && lastY < outer.maxY - SNAP_SLACK;
}

void GlDrawList::clear() {
    commands_.clear();
    vertices_.clear();
    clips_.clear();
    order_.clear();
    occluders_.clear();
    clipDepth_ = 0;
    layerDepth_ = 0;
    recordedDraws_ = 0;
    hiddenDraws_ = 0;
}

void GlDrawList::addDraw(Kind kind, GLuint texture, const GlVertex* vertices, std::size_t count,
                         const PixelBox& bounds, const PixelBox* opaqueBox, bool solid) {
    Command command;
    command.kind = kind;
    command.texture = texture;
    command.first = vertices_.size();
    command.count = count;
    command.bounds = bounds;
    command.opaque = opaqueBox != nullptr;
    if (opaqueBox != nullptr) command.opaqueBox = *opaqueBox;
    command.solid = solid;
    command.clipDepth = clipDepth_;
    command.layerDepth = layerDepth_;
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    commands_.push_back(command);
    ++recordedDraws_;
}

void GlDrawList::addQuad(GLuint texture, const GlVertex corners[4], const PixelBox& bounds,
                         const PixelBox* opaqueBox, bool solid) {
    addDraw(Kind::QUAD, texture, corners, 4, bounds, opaqueBox, solid);
}

void GlDrawList::addTriangles(GLuint texture, const GlVertex* vertices, std::size_t count,
                              const PixelBox& bounds, const PixelBox* opaqueBox, bool solid) {
    count -= count % 3;
    if (vertices == nullptr || count == 0) return;
    addDraw(Kind::TRIANGLES, texture, vertices, count, bounds, opaqueBox, solid);
}

void GlDrawList::pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) {
    Command command;
    command.kind = Kind::PUSH_CLIP;
    command.clip = clips_.size();
    command.inverted = inverted;
    command.clipDepth = clipDepth_++;
    command.layerDepth = layerDepth_;
    clips_.push_back(polygons);
    commands_.push_back(command);
}

void GlDrawList::popClip() {
    if (clipDepth_ == 0) return;
    Command command;
    command.kind = Kind::POP_CLIP;
    command.clipDepth = --clipDepth_;
    command.layerDepth = layerDepth_;
    commands_.push_back(command);
}

void GlDrawList::beginLayer() {
    Command command;
    command.kind = Kind::BEGIN_LAYER;
    command.clipDepth = clipDepth_;
    command.layerDepth = layerDepth_++;
    commands_.push_back(command);
}

void GlDrawList::endLayer(float opacity) {
    if (layerDepth_ == 0) return;
    Command command;
    command.kind = Kind::END_LAYER;
    command.opacity = opacity;
    command.clipDepth = clipDepth_;
    command.layerDepth = --layerDepth_;
    commands_.push_back(command);
}

void GlDrawList::prepare() {
    hideCovered();
    markOccluders();
    orderByTexture();
}

void GlDrawList::markOccluders() {
    // Depth slots in recording order, nearer as the frame goes on: draw j has slot 2j + 3, the mark of
    // the opaque draw i slot 2i + 2, so with a "less" test the mark hides draws before i and passes i
    // and everything after it.
    occluders_.clear();
    std::size_t draws = 0;
    for (const Command& command : commands_) draws += isDraw(command.kind) ? 1 : 0;
    if (draws > MAX_DEPTH_DRAWS) return;
    const float slots = float(2 * draws + 4);
    const auto depthOf = [slots](std::size_t slot) { return 1.f - 2.f * float(slot) / slots; };
    std::size_t drawIndex = 0;
    for (std::size_t i = 0; i < commands_.size() && occluders_.size() < MAX_OCCLUDERS; ++i) {
        const Command& command = commands_[i];
        if (!isDraw(command.kind)) continue;
        const std::size_t index = drawIndex++;
        if (command.hidden || !command.opaque || command.clipDepth != 0 || command.layerDepth != 0) continue;
        // Whole pixels whose centres lie inside the opaque box.
        const PixelBox& opaque = command.opaqueBox;
        PixelBox box{std::floor(opaque.minX + SNAP_SLACK - 0.5f) + 1.f,
                     std::floor(opaque.minY + SNAP_SLACK - 0.5f) + 1.f,
                     std::ceil(opaque.maxX - SNAP_SLACK - 0.5f), std::ceil(opaque.maxY - SNAP_SLACK - 0.5f)};
        if (box.maxX <= box.minX || box.maxY <= box.minY || area(box) < MIN_OCCLUDER_AREA) continue;
        float hidden = 0.f;
        for (std::size_t k = 0; k < i; ++k) {
            const Command& below = commands_[k];
            if (isDraw(below.kind) && !below.hidden && below.layerDepth == 0)
                hidden += overlapArea(below.bounds, box);
        }
        if (hidden >= MIN_HIDDEN_PER_MARKED * area(box)) occluders_.push_back({box, depthOf(2 * index + 2)});
    }
    if (occluders_.empty()) return;
    drawIndex = 0;
    for (const Command& command : commands_) {
        if (!isDraw(command.kind)) continue;
        const float z = command.layerDepth == 0 ? depthOf(2 * drawIndex + 3) : -1.f;
        ++drawIndex;
        for (std::size_t v = 0; v < command.count; ++v) vertices_[command.first + v].z = z;
    }
}

void GlDrawList::hideCovered() {
    // Walking back from the last draw, each opaque draw drawn straight onto the screen (no clip, no
    // offscreen layer) joins the covers; a draw whose pixels all lie under a later cover never shows.
    PixelBox covers[MAX_COVERS];
    std::size_t coverCount = 0;
    for (std::size_t i = commands_.size(); i-- > 0;) {
        Command& command = commands_[i];
        if (!isDraw(command.kind) || command.layerDepth != 0) continue;
        for (std::size_t c = 0; c < coverCount; ++c) {
            if (coversPixelCentres(covers[c], command.bounds)) {
                command.hidden = true;
                ++hiddenDraws_;
                break;
            }
        }
        if (command.hidden || !command.opaque || command.clipDepth != 0) continue;
        if (coverCount < MAX_COVERS) {
            covers[coverCount++] = command.opaqueBox;
            continue;
        }
        std::size_t smallest = 0;
        for (std::size_t c = 1; c < coverCount; ++c) {
            if (area(covers[c]) < area(covers[smallest])) smallest = c;
        }
        if (area(command.opaqueBox) > area(covers[smallest])) covers[smallest] = command.opaqueBox;
    }
}

void GlDrawList::orderByTexture() {
    // A draw joins the latest batch of its texture when it shares no pixel with anything drawn between
    // that batch and itself; clip and layer brackets are never crossed.
    batchesUsed_ = 0;
    const auto newBatch = [this](GLuint texture, bool bracket) -> Batch& {
        if (batchesUsed_ == batches_.size()) batches_.emplace_back();
        Batch& batch = batches_[batchesUsed_++];
        batch.texture = texture;
        batch.bracket = bracket;
        batch.members.clear();
        return batch;
    };
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        if (command.hidden) continue;
        if (!isDraw(command.kind)) {
            newBatch(0, true).members.push_back(i);
            continue;
        }
        Batch* target = nullptr;
        for (std::size_t back = 0; back < LOOKBACK && back < batchesUsed_; ++back) {
            Batch& batch = batches_[batchesUsed_ - 1 - back];
            if (batch.bracket) break;
            if (batch.texture == command.texture) {
                target = &batch;
                break;
            }
            bool blocked = false;
            for (std::size_t member : batch.members) {
                if (mayOverlap(commands_[member].bounds, command.bounds)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) break;
        }
        if (target == nullptr) target = &newBatch(command.texture, false);
        target->members.push_back(i);
    }
    order_.clear();
    for (std::size_t b = 0; b < batchesUsed_; ++b) {
        for (std::size_t member : batches_[b].members) order_.push_back(&commands_[member]);
    }
}

}  // namespace engine
