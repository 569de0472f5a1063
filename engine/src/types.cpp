/*
 * Supplies the shared geometry and colour constants and the arithmetic behind vectors, rectangles
 * and affine transforms. Coordinates have y pointing up, and rectangles are worked out from their
 * minimum and maximum edges. Transforms map x to a * x + c * y + tx and y to b * x + d * y + ty;
 * concat, invert and rotationClockwise all depend on that layout.
 */
#include "engine/types.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Vec2 Vec2::ZERO{0.f, 0.f};
// Anchors are fractions running from 0 to 1 on each axis, with y = 1 at the top.
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0.f, 1.f};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.f, 0.f};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1.f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
const Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};
const AffineTransform AffineTransform::IDENTITY{};

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

Vec2 Vec2::getNormalized() const {
    const float len = length();
    // A zero vector has no direction, so it stays zero instead of dividing by zero. Otherwise (3,
    // 4) has length 5 and gives (0.6, 0.8).
    if (len <= 0.f) return Vec2::ZERO;
    return Vec2(x / len, y / len);
}

// Each axis is tested by itself, so the tolerance is a square and not a circle: with epsilon 1, a
// difference of (0.9, 0.9) passes.
bool Vec2::fuzzyEquals(const Vec2& o, float epsilon) const {
    return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Only a real gap separates two rectangles. Sharing an edge or a corner counts as intersecting,
// even though intersectionWith then returns zero width or height.
bool Rect::intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

// Without an overlap the size is held at zero: x ranges 0..10 and 20..30 give left 20, right 10
// and width 0. The origin is then not a point common to both.
Rect Rect::intersectionWith(const Rect& r) const {
    const float left = std::max(getMinX(), r.getMinX()), right = std::min(getMaxX(), r.getMaxX());
    const float bottom = std::max(getMinY(), r.getMinY()), top = std::min(getMaxY(), r.getMaxY());
    return Rect(left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom));
}

// An empty rectangle still contributes its origin: Rect::ZERO joined with (10, 10, 5, 5) gives (0,
// 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool Rect::fuzzyEquals(const Rect& o, float epsilon) const {
    return origin.fuzzyEquals(o.origin, epsilon) && std::fabs(size.width - o.size.width) <= epsilon &&
           std::fabs(size.height - o.size.height) <= epsilon;
}

// Clamping first keeps the result within a byte, and rounding takes 0.5 to 128 (from 127.5) where
// truncating would give 127.
static uint8_t toByte(float v) {
    const float clamped = std::clamp(v, 0.f, 1.f);
    return static_cast<uint8_t>(std::lround(clamped * 255.f));
}

Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

// Returns the upright box around the four transformed corners, which can be larger than the shape
// itself: a unit square turned by 45 degrees gives a box about 1.414 wide.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                             apply(Vec2(r.getMaxX(), r.getMaxY())), apply(Vec2(r.getMinX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Order matters: moving by 10 and then scaling by 2 gives tx = 20, while scaling first and then
// moving gives tx = 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // p -> t(this(p))
    return AffineTransform(t.a * a + t.c * b, t.b * a + t.d * b, t.a * c + t.c * d, t.b * c + t.d * d,
                           t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty);
}

bool AffineTransform::isInvertible() const {
    return std::fabs(a * d - b * c) > 1e-12f;
}

// A near-zero determinant yields IDENTITY, which looks like a valid answer, so ask isInvertible
// first when the difference matters. For scale 2 with tx = 10, det is 4 and the inverse has scale
// 0.5 and tx = -5; it takes 16 back to 3.
AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    if (std::fabs(det) <= 1e-12f) return AffineTransform::IDENTITY;
    const float inv = 1.f / det;
    return AffineTransform(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv,
                           (b * tx - a * ty) * inv);
}

// This comparison is exact. A computed rotation by 90 degrees has a cosine that is tiny but not
// zero, so it does not equal a transform written with 0.
bool AffineTransform::operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const float radians = degrees * 3.14159265358979323846f / 180.f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // Clockwise with y up: (1, 0) goes to (cos, -sin).
    return AffineTransform(cs, -sn, sn, cs, 0.f, 0.f);
}

}  // namespace engine
