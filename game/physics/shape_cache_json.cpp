#include "physics/shape_cache_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gbox2d {

namespace {

void appendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinities; the loader never stores them
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendString(std::string& out, const std::string& text) {
    out += '"';
    for (const unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendPoint(std::string& out, const b2Vec2& p) {
    out += '[';
    appendNumber(out, p.x);
    out += ", ";
    appendNumber(out, p.y);
    out += ']';
}

void appendFixture(std::string& out, const GB2ShapeCache::FixtureDef& f) {
    const b2FixtureDef& def = f.fixture;
    out += "{\"type\": ";
    if (f.shape && f.shape->GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(*f.shape);
        out += "\"polygon\", \"vertices\": [";
        for (int32 i = 0; i < polygon.m_count; ++i) {
            if (i > 0) out += ", ";
            appendPoint(out, polygon.m_vertices[i]);
        }
        out += ']';
    } else if (f.shape && f.shape->GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(*f.shape);
        out += "\"circle\", \"center\": ";
        appendPoint(out, circle.m_p);
        out += ", \"radius\": ";
        appendNumber(out, circle.m_radius);
    } else {
        out += "\"none\"";
    }
    out += ", \"friction\": ";
    appendNumber(out, def.friction);
    out += ", \"density\": ";
    appendNumber(out, def.density);
    out += ", \"restitution\": ";
    appendNumber(out, def.restitution);
    out += ", \"isSensor\": ";
    out += def.isSensor ? "true" : "false";
    out += ", \"filter\": {\"categoryBits\": " + std::to_string(def.filter.categoryBits) +
           ", \"maskBits\": " + std::to_string(def.filter.maskBits) +
           ", \"groupIndex\": " + std::to_string(def.filter.groupIndex) + "}";
    out += ", \"id\": " + std::to_string(f.callbackData) + "}";
}

}  // namespace

std::string shapeCacheToJson(const GB2ShapeCache& cache) {
    std::string out = "{\"ptmRatio\": ";
    appendNumber(out, cache.ptmRatio());
    out += ", \"bodies\": [";
    bool firstBody = true;
    for (const auto& [name, body] : cache.shapeObjects()) {
        out += firstBody ? "\n  " : ",\n  ";
        firstBody = false;
        out += "{\"name\": ";
        appendString(out, name);
        out += ", \"anchorPoint\": ";
        appendPoint(out, body->anchorPoint);
        out += ", \"fixtures\": [";
        bool firstFixture = true;
        for (const auto* f = body->fixtures.get(); f != nullptr; f = f->next.get()) {
            out += firstFixture ? "\n    " : ",\n    ";
            firstFixture = false;
            appendFixture(out, *f);
        }
        out += firstFixture ? "]}" : "\n  ]}";
    }
    out += firstBody ? "]}\n" : "\n]}\n";
    return out;
}

}  // namespace gbox2d
