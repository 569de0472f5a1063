#pragma once
// Plain value types of the 2D layer: points, sizes, rectangles, colours and 2D affine transforms.
// Positions and sizes are in design units (1136 x 640 screen, origin bottom left) unless a call says pixels.

#include <cstdint>

namespace engine {

// A point or a vector in design units.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    // Euclidean length and squared length.
    float length() const;
    constexpr float lengthSquared() const { return x * x + y * y; }
    // Distance to another point.
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Dot and cross (z of the 3D cross) products.
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // This vector scaled to length 1; the zero vector stays zero.
    Vec2 getNormalized() const;
    // True when both coordinates are within epsilon of o's.
    bool fuzzyEquals(const Vec2& o, float epsilon) const;

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;         // (0.5, 0.5)
    static const Vec2 ANCHOR_BOTTOM_LEFT;    // (0, 0)
    static const Vec2 ANCHOR_TOP_LEFT;       // (0, 1)
    static const Vec2 ANCHOR_BOTTOM_RIGHT;   // (1, 0)
    static const Vec2 ANCHOR_TOP_RIGHT;      // (1, 1)
    static const Vec2 ANCHOR_MIDDLE_LEFT;    // (0, 0.5)
    static const Vec2 ANCHOR_MIDDLE_RIGHT;   // (1, 0.5)
    static const Vec2 ANCHOR_MIDDLE_TOP;     // (0.5, 1)
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;  // (0.5, 0)
};

inline constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

// A width and a height.
struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    // Both sides zero.
    constexpr bool isZero() const { return width == 0.f && height == 0.f; }

    static const Size ZERO;
};

// An axis-aligned rectangle: origin is the bottom-left corner, size is non-negative.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // True when p lies inside or on the border.
    bool containsPoint(const Vec2& p) const;
    // True when the two rectangles overlap or touch.
    bool intersectsRect(const Rect& r) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    // The part of this rectangle inside `r`; of no width or no height when they do not meet.
    Rect intersectionWith(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    // True when every value is within epsilon of o's.
    bool fuzzyEquals(const Rect& o, float epsilon) const;

    static const Rect ZERO;
};

// An 8-bit RGB colour.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

struct Color4F;

// An 8-bit RGBA colour (straight alpha).
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    // Rounds each 0..1 component (clamped) to 0..255.
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

// A floating-point RGBA colour, components 0..1 (straight alpha).
struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr Color4F(const Color3B& c, float alpha)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(alpha) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float av, float bv, float cv, float dv, float txv, float tyv)
        : a(av), b(bv), c(cv), d(dv), tx(txv), ty(tyv) {}

    // Maps a point (translation included).
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Maps a vector (translation ignored).
    constexpr Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the four mapped corners of r.
    Rect apply(const Rect& r) const;
    // The map that applies this one first and then `then`.
    AffineTransform concat(const AffineTransform& then) const;
    // The inverse map; a singular map gives the identity.
    AffineTransform invert() const;
    // True when the map can be inverted.
    bool isInvertible() const;
    bool operator==(const AffineTransform& o) const;

    static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    // A clockwise rotation by the given degrees (y points up).
    static AffineTransform rotationClockwise(float degrees);

    static const AffineTransform IDENTITY;
};

}  // namespace engine
