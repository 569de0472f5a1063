/*
 * Turns a shape cache into JSON text. The outer function walks the bodies and each body's linked
 * list of templates, writing the brackets and line breaks by hand, while the helpers build the
 * value for one fixture, point or number. Every float goes through the same number conversion, and
 * the cache is only read.
 */
#include "physics/shape_cache_json.h"

#include <cmath>
#include <cstdlib>

#include "engine/json_line.h"
#include "engine/number_chars.h"

namespace gbox2d {

namespace {

using Json = nlohmann::ordered_json;

// A float as its shortest decimal text reads: whole numbers without a fraction ("1", not "1.0"),
// others as the shortest text that gives the float back. JSON has no infinities: they are null.
Json number(float value) {
    if (!std::isfinite(value)) return nullptr;
    // The 1e15 bound keeps the cast within int64_t range.
    if (value == std::trunc(value) && std::fabs(value) < 1e15f && !std::signbit(value)) {
        return static_cast<int64_t>(value);
    }
    // Only negative zero gets this far, as the sign test above turned it away; it is written as
    // plain 0.
    if (value == 0.0f) return static_cast<int64_t>(0);
    char buffer[32];
    // Going through text avoids widening noise: 0.1f cast straight to double would read
    // 0.10000000149011612, but its shortest text "0.1" parses to 0.1. One byte is held back for
    // the terminator strtod needs.
    const auto result = engine::toChars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

Json point(const b2Vec2& p) {
    return Json::array({number(p.x), number(p.y)});
}

Json fixtureJson(const GB2ShapeCache::FixtureDef& f) {
    const b2FixtureDef& def = f.fixture;
    Json out = Json::object();
    // The type tag must be checked before the cast, which is unchecked; a template without a shape
    // falls through to "none".
    if (f.shape && f.shape->GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(*f.shape);
        out["type"] = "polygon";
        Json vertices = Json::array();
        for (int32 i = 0; i < polygon.m_count; ++i) vertices.push_back(point(polygon.m_vertices[i]));
        out["vertices"] = std::move(vertices);
    } else if (f.shape && f.shape->GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(*f.shape);
        out["type"] = "circle";
        out["center"] = point(circle.m_p);
        out["radius"] = number(circle.m_radius);
    } else {
        out["type"] = "none";
    }
    out["friction"] = number(def.friction);
    out["density"] = number(def.density);
    out["restitution"] = number(def.restitution);
    out["isSensor"] = def.isSensor;
    // Each inner pair starts with a string, so the braces build an object, not an array.
    out["filter"] = {{"categoryBits", def.filter.categoryBits},
                     {"maskBits", def.filter.maskBits},
                     {"groupIndex", def.filter.groupIndex}};
    out["id"] = f.callbackData;
    return out;
}

}  // namespace

std::string shapeCacheToJson(const GB2ShapeCache& cache) {
    // One body per line and one fixture per line below it, so a dump reads and diffs well.
    using engine::jsonLine;
    std::string out = "{\"ptmRatio\": " + jsonLine(number(cache.ptmRatio())) + ", \"bodies\": [";
    bool firstBody = true;
    // The map iterates in name order, so the order of loading does not affect the dump.
    for (const auto& [name, body] : cache.shapeObjects()) {
        out += firstBody ? "\n  " : ",\n  ";
        firstBody = false;
        out += "{\"name\": " + jsonLine(name) + ", \"anchorPoint\": " + jsonLine(point(body->anchorPoint)) +
               ", \"fixtures\": [";
        bool firstFixture = true;
        for (const auto* f = body->fixtures.get(); f != nullptr; f = f->next.get()) {
            out += firstFixture ? "\n    " : ",\n    ";
            firstFixture = false;
            out += jsonLine(fixtureJson(*f));
        }
        // A flag still true means nothing was written, so an empty list closes on the same line as
        // "[]".
        out += firstFixture ? "]}" : "\n  ]}";
    }
    out += firstBody ? "]}\n" : "\n]}\n";
    return out;
}

}  // namespace gbox2d
