#include "physics/gb2_shape_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assert.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/number_chars.h"
#include "engine/plist.h"
#include "engine/value.h"

namespace gbox2d {

namespace {

using engine::Value;
using engine::ValueVector;

constexpr const char* LOG_TAG = "shapes";

// b2PolygonShape::Set welds points closer than half the linear slop and asserts when fewer than three
// remain, when they are collinear or when the area is near zero; each is refused here before Set.
constexpr float WELD_DISTANCE = 0.5f * b2_linearSlop;
constexpr float MIN_POLYGON_AREA = 1.0e-6f;
// Far beyond any sprite's shape; keeps float spacing well under the weld distance.
constexpr float MAX_COORDINATE = 1.0e4f;
// A moving body's rotational inertia is Box2D's float sum of its fixtures' inertia about the body
// origin minus mass times the squared distance of the centre; it asserts when that is not positive.
// A shape whose inertia about its own centre is this small next to mass * distance^2 is lost in it.
constexpr double MIN_INERTIA_RATIO = 1.0e-5;
// Three points whose angle has a smaller sine count as collinear: far above float rounding.
constexpr double MIN_ANGLE_SINE = 1.0e-5;
// A body's mass is the float sum of its fixtures' masses: one fixture far below the float limit leaves
// room for the rest of the body.
constexpr double MAX_FIXTURE_MASS = 1.0e30;

void logLine(const std::string& line) {
    engine::logLine(LOG_TAG, line);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = engine::fromChars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A point in the engine's point-from-string form, "{x, y}".
template <typename V>
std::optional<b2Vec2> parsePoint(const V& value) {
    if (value.getType() != Value::Type::STRING) return std::nullopt;
    const std::string_view body = trim(value.stringRef());
    if (body.size() < 2 || body.front() != '{' || body.back() != '}') return std::nullopt;
    const std::string_view inner = body.substr(1, body.size() - 2);
    const auto comma = inner.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = parseNumber(inner.substr(0, comma));
    const auto y = parseNumber(inner.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return b2Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

// A number as plists hold it: integer, real, boolean, or a string that reads fully as a number.
template <typename V>
std::optional<double> readNumber(const V& value) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::BOOLEAN:
            return value.asDouble();
        case Value::Type::STRING:
            return parseNumber(value.stringRef());
        default:
            return std::nullopt;
    }
}

// Reads the whole of text, trimmed and with an optional leading '+', as a number, as the property-list
// reader reads <integer> and <real>.
template <typename T>
bool parseWholeNumber(std::string_view text, T& out) {
    std::string_view digits = trim(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    const auto result = engine::fromChars(digits.data(), end, out);
    return !digits.empty() && result.ec == std::errc() && result.ptr == end;
}

constexpr int MAX_PLIST_DEPTH = 256;

// The text of an element that holds at most one run of text; false when it holds more (or anything
// else), which the view below leaves to the property-list reader.
bool singleText(const pugi::xml_node& node, std::string_view& text) {
    const pugi::xml_node only = node.first_child();
    text = {};
    if (!only) return true;
    const pugi::xml_node_type type = only.type();
    if ((type != pugi::node_pcdata && type != pugi::node_cdata) || only.next_sibling()) return false;
    text = only.value();
    return true;
}

Value::Type typeOf(const pugi::xml_node& node) {
    // By the first letter, then the whole name: every element of a shape file passes here.
    const char* name = node.name();
    const auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    switch (name[0]) {
        case 's':
            return is("string") ? Value::Type::STRING : Value::Type::NONE;
        case 'd':
            if (is("dict")) return Value::Type::MAP;
            return is("date") || is("data") ? Value::Type::STRING : Value::Type::NONE;
        case 'a':
            return is("array") ? Value::Type::VECTOR : Value::Type::NONE;
        case 'i':
            return is("integer") ? Value::Type::INTEGER : Value::Type::NONE;
        case 'r':
            return is("real") ? Value::Type::FLOAT : Value::Type::NONE;
        case 't':
            return is("true") ? Value::Type::BOOLEAN : Value::Type::NONE;
        case 'f':
            return is("false") ? Value::Type::BOOLEAN : Value::Type::NONE;
        default:
            return Value::Type::NONE;
    }
}

// Whether the property-list reader would take this element as it is, every text in it a single run
// (so the view reads the same values the reader would make). Anything else goes through the reader,
// whose message then says what is wrong.
bool readableAsIs(const pugi::xml_node& node, int depth) {
    if (depth > MAX_PLIST_DEPTH) return false;
    std::string_view text;
    switch (typeOf(node)) {
        case Value::Type::STRING:
            return singleText(node, text);
        case Value::Type::BOOLEAN:
            return true;
        case Value::Type::INTEGER: {
            int64_t v = 0;
            return singleText(node, text) && parseWholeNumber(text, v);
        }
        case Value::Type::FLOAT: {
            double v = 0.0;
            return singleText(node, text) && parseWholeNumber(text, v) && std::isfinite(v);
        }
        case Value::Type::VECTOR:
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element && !readableAsIs(child, depth + 1)) return false;
            }
            return true;
        case Value::Type::MAP:
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                if (std::strcmp(child.name(), "key") != 0 || !singleText(child, text)) return false;
                pugi::xml_node value = child.next_sibling();
                while (value && value.type() != pugi::node_element) value = value.next_sibling();
                if (!value || !readableAsIs(value, depth + 1)) return false;
                child = value;
            }
            return true;
        default:
            return false;
    }
}

// One value of a parsed shape file read where it lies, with the accessors of engine::Value that the
// loader uses and the property-list reader's rules (a <dict>'s later key wins, <date> and <data> are
// strings): the file's values without a value tree. Only for documents readableAsIs accepted.
class XmlValue {
  public:
    XmlValue() = default;
    explicit XmlValue(pugi::xml_node node) : node_(node), type_(node ? typeOf(node) : Value::Type::NONE) {}

    Value::Type getType() const { return type_; }
    bool isNull() const { return !node_; }

    // A dictionary's entries are listed once, at its first lookup: a fixture's keys are asked for one
    // by one.
    XmlValue operator[](std::string_view key) const {
        if (type_ != Value::Type::MAP) return XmlValue();
        if (!entries_) {
            entries_ = std::make_shared<std::vector<std::pair<std::string_view, pugi::xml_node>>>();
            entries_->reserve(TYPICAL_DICT_SIZE);
            forEachEntry(
                [this](std::string_view name, pugi::xml_node value) { entries_->emplace_back(name, value); });
        }
        for (auto entry = entries_->rbegin(); entry != entries_->rend(); ++entry) {
            if (entry->first == key) return XmlValue(entry->second);
        }
        return XmlValue();
    }

    std::string_view stringRef() const {
        return getType() == Value::Type::STRING ? text() : std::string_view();
    }

    // Leaves read straight from their text, as the value the reader would make of them reads.
    double asDouble() const {
        switch (getType()) {
            case Value::Type::BOOLEAN:
                return isTrue() ? 1.0 : 0.0;
            case Value::Type::INTEGER: {
                int64_t v = 0;
                parseWholeNumber(text(), v);
                return static_cast<double>(v);
            }
            case Value::Type::FLOAT: {
                double v = 0.0;
                parseWholeNumber(text(), v);
                return v;
            }
            default:
                return leaf().asDouble();
        }
    }
    std::string asString() const {
        return getType() == Value::Type::STRING ? std::string(text()) : leaf().asString();
    }

    std::vector<XmlValue> asValueVector() const {
        std::vector<XmlValue> items;
        if (getType() != Value::Type::VECTOR) return items;
        items.reserve(TYPICAL_ARRAY_SIZE);
        for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) items.emplace_back(child);
        }
        return items;
    }

    // The entries in key order, a key given twice with its later value (as a std::map made by the reader).
    std::vector<std::pair<std::string_view, XmlValue>> asValueMap() const {
        std::vector<std::pair<std::string_view, XmlValue>> entries;
        if (getType() != Value::Type::MAP) return entries;
        forEachEntry([&](std::string_view name, pugi::xml_node value) {
            entries.emplace_back(name, XmlValue(value));
        });
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<std::string_view, XmlValue>> unique;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
            unique.push_back(entries[i]);
        }
        return unique;
    }

  private:
    // A fixture's dictionary holds 11 keys: one allocation lists it.
    static constexpr std::size_t TYPICAL_DICT_SIZE = 16;
    // A polygon's points, at most Box2D's eight: one allocation lists them.
    static constexpr std::size_t TYPICAL_ARRAY_SIZE = b2_maxPolygonVertices;

    bool isTrue() const { return std::strcmp(node_.name(), "true") == 0; }

    std::string_view text() const {
        std::string_view value;
        singleText(node_, value);
        return value;
    }

    template <typename F>
    void forEachEntry(F&& visit) const {
        for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) return;
            visit(text(child), value);
            child = value;
        }
    }

    static std::string_view text(const pugi::xml_node& node) {
        std::string_view value;
        singleText(node, value);
        return value;
    }

    // The value the reader would make of a leaf; containers and nothing make an empty one.
    Value leaf() const {
        switch (getType()) {
            case Value::Type::STRING:
                return Value(std::string(text()));
            case Value::Type::BOOLEAN:
                return Value(isTrue());
            case Value::Type::INTEGER: {
                int64_t v = 0;
                parseWholeNumber(text(), v);
                return Value(v);
            }
            case Value::Type::FLOAT: {
                double v = 0.0;
                parseWholeNumber(text(), v);
                return Value(v);
            }
            default:
                return Value();
        }
    }

    pugi::xml_node node_;
    Value::Type type_ = Value::Type::NONE;
    mutable std::shared_ptr<std::vector<std::pair<std::string_view, pugi::xml_node>>> entries_;
};

double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double length(const b2Vec2& a, const b2Vec2& b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// Convex hull without collinear points (monotone chain), counter-clockwise.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> points) {
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Set builds its hull by comparing, in float, the directions from one point to two others. Where two
// points lie in nearly the same direction from a third, that comparison is noise and Set can fail on a
// shape that is fine on paper. The nearer of the two lies within a hair of the segment to the farther
// one, so dropping it leaves the shape as it was.
void dropNearlyAlignedPoints(std::vector<b2Vec2>& hull) {
    std::vector<double> from;  // distances from hull[i] to every point
    for (bool dropped = true; dropped && hull.size() >= 3;) {
        dropped = false;
        for (size_t i = 0; i < hull.size() && !dropped; ++i) {
            from.resize(hull.size());
            for (size_t j = 0; j < hull.size(); ++j) from[j] = length(hull[i], hull[j]);
            for (size_t j = 0; j < hull.size() && !dropped; ++j) {
                for (size_t k = j + 1; k < hull.size() && !dropped; ++k) {
                    if (j == i || k == i) continue;
                    const double toJ = from[j], toK = from[k];
                    if (std::fabs(cross(hull[i], hull[j], hull[k])) < MIN_ANGLE_SINE * toJ * toK) {
                        hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(toJ < toK ? j : k));
                        dropped = true;
                    }
                }
            }
        }
    }
}

double polygonArea(const std::vector<b2Vec2>& hull) {
    double twice = 0.0;
    for (size_t i = 1; i + 1 < hull.size(); ++i) twice += cross(hull[0], hull[i], hull[i + 1]);
    return 0.5 * twice;
}

// Whether a shape of this area, centre and inertia about its centre (per unit density) keeps a
// positive inertia when Box2D moves it to the body origin in float.
bool inertiaSurvives(double area, double cx, double cy, double centralInertia) {
    return centralInertia >= MIN_INERTIA_RATIO * area * (cx * cx + cy * cy);
}

// Why Box2D could not take a shape of this area, centre and inertia about its centre (all per unit
// density) at `density`, or empty. Beside the float rounding of inertiaSurvives, a mass or inertia
// about the body origin beyond the float range turns the body's mass data into NaN, which its
// positive-inertia assert rejects.
std::string massProblem(double density, double area, double cx, double cy, double centralInertia) {
    if (!inertiaSurvives(area, cx, cy, centralInertia))
        return "it is too small for its distance from the body origin";
    const double mass = density * area;
    const double inertia = density * (centralInertia + area * (cx * cx + cy * cy));
    if (!(mass <= MAX_FIXTURE_MASS) || !(inertia <= MAX_FIXTURE_MASS)) {
        return "its mass or inertia at density " + std::to_string(density) + " is beyond a float";
    }
    return {};
}

// Polar moment of a convex polygon about its centroid, per unit density, checked by massProblem.
std::string polygonMassProblem(const std::vector<b2Vec2>& hull, double area, double density) {
    double cx = 0.0, cy = 0.0;
    for (size_t i = 1; i + 1 < hull.size(); ++i) {
        const double a = 0.5 * cross(hull[0], hull[i], hull[i + 1]);
        cx += a * (static_cast<double>(hull[0].x) + hull[i].x + hull[i + 1].x) / 3.0;
        cy += a * (static_cast<double>(hull[0].y) + hull[i].y + hull[i + 1].y) / 3.0;
    }
    cx /= area;
    cy /= area;
    double inertia = 0.0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const double x1 = hull[i].x - cx, y1 = hull[i].y - cy;
        const double x2 = hull[(i + 1) % hull.size()].x - cx, y2 = hull[(i + 1) % hull.size()].y - cy;
        const double c = x1 * y2 - x2 * y1;
        inertia += c * (x1 * x1 + x1 * x2 + x2 * x2 + y1 * y1 + y1 * y2 + y2 * y2) / 12.0;
    }
    return massProblem(density, area, cx, cy, inertia);
}

double distanceToSegment(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b) {
    const double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
    const double apx = static_cast<double>(p.x) - a.x, apy = static_cast<double>(p.y) - a.y;
    const double len2 = abx * abx + aby * aby;
    const double t = len2 > 0.0 ? std::clamp((apx * abx + apy * aby) / len2, 0.0, 1.0) : 0.0;
    const double dx = apx - t * abx, dy = apy - t * aby;
    return std::sqrt(dx * dx + dy * dy);
}

// Why b2PolygonShape::Set would abort on these points (in metres), or empty when it is safe to call
// with `hull`, their strictly convex hull. `concave` is set when some point lies inside the hull.
std::string polygonProblem(const std::vector<b2Vec2>& points, double density, std::vector<b2Vec2>& hull,
                           bool& concave) {
    concave = false;
    const int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > MAX_COORDINATE ||
            std::fabs(p.y) > MAX_COORDINATE) {
            return "point " + std::to_string(i) + " is not a finite coordinate within " +
                   std::to_string(static_cast<int>(MAX_COORDINATE)) + " m";
        }
    }
    // The same float comparison Set uses to weld points.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const float dx = points[i].x - points[j].x, dy = points[i].y - points[j].y;
            if (dx * dx + dy * dy < WELD_DISTANCE * WELD_DISTANCE) {
                return "points " + std::to_string(i) + " and " + std::to_string(j) +
                       " are closer than 0.0025 m";
            }
        }
    }
    hull = convexHull(points);
    dropNearlyAlignedPoints(hull);
    if (hull.size() < 3) return "its points are collinear";
    const double area = polygonArea(hull);
    if (!(area > MIN_POLYGON_AREA)) return "its area " + std::to_string(area) + " m^2 is near zero";
    if (std::string problem = polygonMassProblem(hull, area, density); !problem.empty()) return problem;
    for (const b2Vec2& p : points) {
        double nearest = INFINITY;
        for (size_t i = 0; i < hull.size(); ++i) {
            nearest = std::min(nearest, distanceToSegment(p, hull[i], hull[(i + 1) % hull.size()]));
        }
        if (nearest > WELD_DISTANCE) concave = true;
    }
    return {};
}

// Why a moving body could not take this circle, or empty. Box2D computes its mass in float as
// density * pi * r^2, which must neither overflow nor round to 0.
std::string circleMassProblem(float radius, const b2Vec2& centre, float density) {
    const float unitMass = b2_pi * radius * radius;
    if (!(unitMass > 0.0f) || !std::isfinite(unitMass)) return "its area is not a positive float";
    if (density > 0.0f && !(density * unitMass > 0.0f))
        return "its mass at density " + std::to_string(density) + " rounds to 0";
    const double r = radius, area = M_PI * r * r;
    return massProblem(density, area, centre.x, centre.y, 0.5 * area * r * r);
}

// The values every template of one fixture dictionary shares.
struct CommonParameters {
    b2FixtureDef def;  // shape left null
    int callbackData = 0;
};

template <typename V>
class FileLoader {
  public:
    FileLoader(const std::string& source, float ptmRatio) : source_(source), ptmRatio_(ptmRatio) {}

    std::unique_ptr<GB2ShapeCache::BodyDef> loadBody(const std::string& name, const V& dict) {
        auto body = std::make_unique<GB2ShapeCache::BodyDef>();
        const V& anchor = dict["anchorpoint"];
        if (auto point = parsePoint(anchor)) {
            body->anchorPoint = *point;
        } else {
            log(name, -1,
                anchor.isNull() ? "no \"anchorpoint\"; (0, 0) used"
                                : "\"anchorpoint\" is not a point \"{x, y}\"; (0, 0) used");
        }
        const V& fixtures = dict["fixtures"];
        if (fixtures.getType() != Value::Type::VECTOR) {
            log(name, -1, "no \"fixtures\" array; the body has no fixtures");
            return body;
        }
        tail_ = &body->fixtures;
        const auto& list = fixtures.asValueVector();
        for (size_t i = 0; i < list.size(); ++i) loadFixture(name, static_cast<int>(i), list[i]);
        return body;
    }

  private:
    void log(const std::string& body, int fixture, const std::string& what) const {
        std::string where = source_ + ": body " + quoted(body);
        if (fixture >= 0) where += " fixture " + std::to_string(fixture);
        logLine(where + ": " + what);
    }

    void append(std::unique_ptr<GB2ShapeCache::FixtureDef> fixture) {
        *tail_ = std::move(fixture);
        tail_ = &(*tail_)->next;
    }

    std::unique_ptr<GB2ShapeCache::FixtureDef> makeTemplate(const CommonParameters& common,
                                                            std::unique_ptr<b2Shape> shape) const {
        auto fixture = std::make_unique<GB2ShapeCache::FixtureDef>();
        fixture->fixture = common.def;
        fixture->shape = std::move(shape);
        fixture->fixture.shape = fixture->shape.get();
        fixture->callbackData = common.callbackData;
        return fixture;
    }

    // Reads an integer key within [low, high]; absent keys are collected, bad ones logged.
    void readInteger(const V& dict, const char* key, long low, long high, const std::string& body,
                     int fixture, std::vector<std::string>& missing, auto&& store) const {
        const V& value = dict[key];
        if (value.isNull()) {
            missing.push_back(quoted(key));
            return;
        }
        const auto number = readNumber(value);
        if (!number || *number != std::floor(*number) || *number < low || *number > high) {
            log(body, fixture,
                quoted(key) + " must be an integer from " + std::to_string(low) + " to " +
                    std::to_string(high) + "; the default is kept");
            return;
        }
        store(static_cast<long>(*number));
    }

    // Reads a real key that must be finite and not negative.
    void readReal(const V& dict, const char* key, const std::string& body, int fixture,
                  std::vector<std::string>& missing, float& out) const {
        const V& value = dict[key];
        if (value.isNull()) {
            missing.push_back(quoted(key));
            return;
        }
        const auto number = readNumber(value);
        if (!number || *number < 0.0 || *number > 1.0e30) {
            log(body, fixture, quoted(key) + " must be a number of at least 0; the default is kept");
            return;
        }
        out = static_cast<float>(*number);
    }

    CommonParameters readCommon(const V& dict, const std::string& body, int fixture) const {
        CommonParameters common;
        std::vector<std::string> missing;
        b2Filter& filter = common.def.filter;
        readInteger(dict, "filter_categoryBits", 0, 0xFFFF, body, fixture, missing,
                    [&](long v) { filter.categoryBits = static_cast<uint16_t>(v); });
        readInteger(dict, "filter_maskBits", 0, 0xFFFF, body, fixture, missing,
                    [&](long v) { filter.maskBits = static_cast<uint16_t>(v); });
        readInteger(dict, "filter_groupIndex", -0x8000, 0x7FFF, body, fixture, missing,
                    [&](long v) { filter.groupIndex = static_cast<int16_t>(v); });
        readReal(dict, "friction", body, fixture, missing, common.def.friction);
        readReal(dict, "density", body, fixture, missing, common.def.density);
        readReal(dict, "restitution", body, fixture, missing, common.def.restitution);

        const V& sensor = dict["isSensor"];
        if (sensor.isNull()) {
            missing.push_back("\"isSensor\"");
        } else if (const auto number = readNumber(sensor)) {
            common.def.isSensor = *number != 0.0;
        } else {
            log(body, fixture, "\"isSensor\" is not a number; not a sensor");
        }

        const V& id = dict["id"];
        if (id.getType() == Value::Type::STRING || id.getType() == Value::Type::INTEGER) {
            const std::string text(trim(id.asString()));
            if (!text.empty()) {
                const auto number = parseNumber(text);
                if (number && *number == std::floor(*number) && std::fabs(*number) <= 2147483647.0) {
                    common.callbackData = static_cast<int>(*number);
                } else {
                    log(body, fixture, "\"id\" " + quoted(text) + " is not an integer; 0 used");
                }
            }
        } else if (!id.isNull()) {
            log(body, fixture, "\"id\" is not a string; 0 used");
        }

        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
            log(body, fixture, "no " + names + "; Box2D's defaults used");
        }
        return common;
    }

    void loadFixture(const std::string& body, int index, const V& dict) {
        if (dict.getType() != Value::Type::MAP) {
            log(body, index, "is not a dictionary; skipped");
            return;
        }
        const CommonParameters common = readCommon(dict, body, index);
        const std::string type = dict["fixture_type"].asString();
        if (type == "POLYGON") {
            loadPolygons(body, index, dict["polygons"], common);
        } else if (type == "CIRCLE") {
            loadCircle(body, index, dict["circle"], common);
        } else {
            log(body, index, "Unknown fixtureType " + quoted(type) + "; skipped");
        }
    }

    void loadPolygons(const std::string& body, int index, const V& polygons, const CommonParameters& common) {
        if (polygons.getType() != Value::Type::VECTOR) {
            log(body, index, "POLYGON without a \"polygons\" array; skipped");
            return;
        }
        const auto& list = polygons.asValueVector();
        std::vector<b2Vec2> vertices, hull;
        for (size_t p = 0; p < list.size(); ++p) {
            // Named only when something is said about it.
            const auto polygon = [p] { return "polygon " + std::to_string(p) + " "; };
            const auto points = list[p].asValueVector();
            const size_t count = points.size();
            if (count < 3 || count > static_cast<size_t>(b2_maxPolygonVertices)) {
                log(body, index,
                    polygon() + "has " + std::to_string(count) + " points (3 to " +
                        std::to_string(b2_maxPolygonVertices) + " allowed); rejected");
                continue;
            }
            vertices.clear();
            for (size_t i = 0; i < count; ++i) {
                const auto point = parsePoint(points[i]);
                if (!point) {
                    log(body, index,
                        polygon() + "point " + std::to_string(i) + " is not \"{x, y}\"; rejected");
                    break;
                }
                vertices.emplace_back(point->x / ptmRatio_, point->y / ptmRatio_);
            }
            if (vertices.size() != count) continue;
            bool concave = false;
            const std::string problem = polygonProblem(vertices, common.def.density, hull, concave);
            if (!problem.empty()) {
                log(body, index, polygon() + "rejected: " + problem);
                continue;
            }
            if (concave) log(body, index, polygon() + "is not convex; its convex hull is used");
            // The hull is what Set would make of the points anyway, minus points lying on its edges.
            auto shape = std::make_unique<b2PolygonShape>();
            shape->Set(hull.data(), static_cast<int32>(hull.size()));
            append(makeTemplate(common, std::move(shape)));
        }
    }

    void loadCircle(const std::string& body, int index, const V& circle, const CommonParameters& common) {
        const auto radius = readNumber(circle["radius"]);
        const auto position = parsePoint(circle["position"]);
        if (circle.getType() != Value::Type::MAP || !radius || !position) {
            log(body, index, "CIRCLE needs \"circle\" with \"radius\" and \"position\" \"{x, y}\"; skipped");
            return;
        }
        // The centre is in pixels like every point; the radius is in metres as written.
        const b2Vec2 centre(position->x / ptmRatio_, position->y / ptmRatio_);
        if (!(*radius > 0.0) || *radius > MAX_COORDINATE || std::fabs(centre.x) > MAX_COORDINATE ||
            std::fabs(centre.y) > MAX_COORDINATE) {
            log(body, index,
                "CIRCLE radius must be above 0 and at most " +
                    std::to_string(static_cast<int>(MAX_COORDINATE)) +
                    " m, its centre within the same range; skipped");
            return;
        }
        const float metres = static_cast<float>(*radius);
        const std::string problem = circleMassProblem(metres, centre, common.def.density);
        if (!problem.empty()) {
            log(body, index, "CIRCLE rejected: " + problem);
            return;
        }
        auto shape = std::make_unique<b2CircleShape>();
        shape->m_radius = metres;
        shape->m_p = centre;
        append(makeTemplate(common, std::move(shape)));
    }

    const std::string& source_;
    float ptmRatio_;
    std::unique_ptr<GB2ShapeCache::FixtureDef>* tail_ = nullptr;
};

// Loads every body of a shape file's root value into `shapes` (see addShapesWithFile).
template <typename V>
bool addShapes(const V& root, const std::string& source, GB2ShapeCache::BodyMap& shapes, float& ratioOut) {
    const V& metadata = root["metadata"];
    if (metadata.getType() != Value::Type::MAP) {
        logLine(source + ": no \"metadata\"; nothing added");
        return false;
    }
    // "textureFileName" names the picture the shapes were traced from; the cache has no use for it.
    const auto format = readNumber(metadata["format"]);
    if (!format || *format != 1.0)
        logLine("Format not supported: " + source + " is not format 1; loading anyway");

    // Checked as the float every length is divided by: a tiny ratio would round to a zero divisor.
    const auto ratio = readNumber(metadata["ptm_ratio"]);
    const float ptmRatio = ratio ? static_cast<float>(*ratio) : 0.0f;
    if (!ratio || *ratio > 1.0e6 || !(ptmRatio > 0.0f)) {
        logLine(source + ": \"ptm_ratio\" must be a number above 0; file rejected");
        return false;
    }
    ratioOut = ptmRatio;

    const V& bodies = root["bodies"];
    if (bodies.getType() != Value::Type::MAP) {
        logLine(source + ": no \"bodies\" dictionary; no bodies added");
        return true;
    }
    FileLoader<V> loader(source, ptmRatio);
    int loaded = 0;
    for (const auto& [key, dict] : bodies.asValueMap()) {
        const std::string name(key);
        if (dict.getType() != Value::Type::MAP) {
            logLine(source + ": body " + quoted(name) + " is not a dictionary; skipped");
            continue;
        }
        shapes[name] = loader.loadBody(name, dict);
        ++loaded;
    }
    engine::logInfo("assets", "shapes %s: %d bod%s", source.c_str(), loaded, loaded == 1 ? "y" : "ies");
    return true;
}

}  // namespace

GB2ShapeCache::FixtureDef::~FixtureDef() {
    // Unlink iteratively so a long list cannot exhaust the stack.
    std::unique_ptr<FixtureDef> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

int GB2ShapeCache::BodyDef::fixtureCount() const {
    int count = 0;
    for (const FixtureDef* f = fixtures.get(); f != nullptr; f = f->next.get()) ++count;
    return count;
}

GB2ShapeCache* GB2ShapeCache::sharedGB2ShapeCache() {
    static GB2ShapeCache cache;
    return &cache;
}

bool GB2ShapeCache::addShapesWithFile(std::string file) {
    // Read from the parsed XML where it lies, without a value tree; a file the property-list reader
    // would refuse, or would read differently (texts in several runs), goes through the reader, so
    // its message is the reader's.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(file);
    if (!path.empty()) {
        std::string xml = files.getStringFromFullPath(path);
        pugi::xml_document document;
        if (document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) {
            pugi::xml_node top = document.document_element();
            if (top && std::string_view(top.name()) == "plist") {
                pugi::xml_node value = top.first_child();
                while (value && value.type() != pugi::node_element) value = value.next_sibling();
                top = value;
            }
            if (top && readableAsIs(top, 0)) return addShapes(XmlValue(top), file, shapeObjects_, ptmRatio_);
        }
    }
    const engine::PlistResult result = engine::readPlistFile(file);
    if (!result.ok()) {
        logLine(file + ": not loaded: " + result.error);
        return false;
    }
    return addShapesWithDictionary(result.root, file);
}

bool GB2ShapeCache::addShapesWithDictionary(const engine::Value& root, const std::string& source) {
    return addShapes(root, source, shapeObjects_, ptmRatio_);
}

void GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape) const {
    const BodyDef* def = bodyDef(shape);
    if (def == nullptr) {
        logLine("addFixturesToBody: unknown shape " + quoted(shape) + "; no fixtures added");
        return;
    }
    if (!ENGINE_ASSERT(body != nullptr && !body->GetWorld()->IsLocked(),
                       "addFixturesToBody: no body, or the world is inside a step")) {
        logLine("addFixturesToBody: " + quoted(shape) +
                (body == nullptr ? ": no body" : ": the world is inside a step") + "; no fixtures added");
        return;
    }
    for (const FixtureDef* f = def->fixtures.get(); f != nullptr; f = f->next.get()) {
        b2FixtureDef fixture = f->fixture;
        fixture.shape = f->shape.get();
        fixture.userData.pointer = 0;
        body->CreateFixture(&fixture);
    }
}

b2Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) const {
    const BodyDef* def = bodyDef(shape);
    if (def == nullptr) {
        logLine("anchorPointForShape: unknown shape " + quoted(shape) + "; (0, 0) used");
        return b2Vec2(0.0f, 0.0f);
    }
    return def->anchorPoint;
}

void GB2ShapeCache::reset() {
    shapeObjects_.clear();
}

const GB2ShapeCache::BodyDef* GB2ShapeCache::bodyDef(const std::string& shape) const {
    const auto it = shapeObjects_.find(shape);
    return it == shapeObjects_.end() ? nullptr : it->second.get();
}

}  // namespace gbox2d
