#include "physics/gb2_shape_cache.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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
// The property-list reader refuses values nested deeper than this.
constexpr int MAX_PLIST_DEPTH = 256;

void logLine(const std::string& line) {
    engine::logLine(LOG_TAG, line);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Reads a plain decimal of at most 15 digits ("-12.375") at the start of the text at p as
// std::from_chars reads it, bit for bit: its digits and the power of ten are exact doubles, so their
// one division rounds the decimal as from_chars does. Returns where the number ends, or null for any
// other text (exponents, longer numbers, words), left to from_chars. atEnd(q) tells whether q is past
// the text; a '\0' ends a number anyway.
template <typename AtEnd>
const char* scanPlainDecimal(const char* p, AtEnd atEnd, double& out) {
    static constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool negative = !atEnd(p) && *p == '-';
    if (negative) ++p;
    // Too many digits wrap `digits` around; such a number is refused below before it is used.
    uint64_t digits = 0;
    const char* const whole = p;
    while (!atEnd(p) && isDigit(*p)) digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
    const std::ptrdiff_t wholeDigits = p - whole;
    std::ptrdiff_t scale = 0;
    if (!atEnd(p) && *p == '.') {
        const char* const fraction = ++p;
        while (!atEnd(p) && isDigit(*p)) digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
        scale = p - fraction;
        if (scale == 0) return nullptr;
    }
    if (wholeDigits == 0 || wholeDigits + scale > 15) return nullptr;
    const double value = static_cast<double>(digits) / POWERS_OF_TEN[scale];
    out = negative ? -value : value;
    return p;
}

bool readPlainDecimal(std::string_view text, double& out) {
    const char* const end = text.data() + text.size();
    const auto atEnd = [end](const char* p) { return p == end; };
    const char* const stop = text.empty() ? nullptr : scanPlainDecimal(text.data(), atEnd, out);
    return stop != nullptr && stop == end;
}

const char* skipSpaces(const char* p) {
    while (isSpace(*p)) ++p;
    return p;
}

// A number in text ended by a '\0', spaces around it and a leading '+' allowed, in the plain form:
// where it ends after its trailing spaces, or null for any other form.
const char* scanPlainNumber(const char* p, double& out) {
    p = skipSpaces(p);
    if (*p == '+') ++p;
    const auto endsAtTerminator = [](const char*) { return false; };
    p = scanPlainDecimal(p, endsAtTerminator, out);
    return p == nullptr ? nullptr : skipSpaces(p);
}

// Reads the whole of text, trimmed and with an optional leading '+', as a number, as the property-list
// reader reads <integer> and <real>.
template <typename T>
bool parseWholeNumber(std::string_view text, T& out) {
    std::string_view digits = trim(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if constexpr (std::is_floating_point_v<T>) {
        if (readPlainDecimal(digits, out)) return true;
    }
    const char* end = digits.data() + digits.size();
    const auto result = engine::fromChars(digits.data(), end, out);
    return !digits.empty() && result.ec == std::errc() && result.ptr == end;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    if (!parseWholeNumber(text, value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A point in the engine's point-from-string form, "{x, y}".
std::optional<b2Vec2> parsePoint(std::string_view text) {
    const std::string_view body = trim(text);
    if (body.size() < 2 || body.front() != '{' || body.back() != '}') return std::nullopt;
    const std::string_view inner = body.substr(1, body.size() - 2);
    const auto comma = inner.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = parseNumber(inner.substr(0, comma));
    const auto y = parseNumber(inner.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return b2Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

// The same for a point written plainly, as shape files write their points ("{-8.741,-59.335}"), read
// where it lies in text ended by a '\0': false for any other form, which parsePoint then reads.
bool scanPlainPoint(const char* p, b2Vec2& out) {
    double x = 0.0, y = 0.0;
    p = skipSpaces(p);
    if (*p != '{' || !(p = scanPlainNumber(p + 1, x)) || *p != ',') return false;
    if (!(p = scanPlainNumber(p + 1, y)) || *p != '}' || *skipSpaces(p + 1) != '\0') return false;
    out = b2Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// One value of a shape file where the loader wants a string or a number: its type as the
// property-list reader makes it (NONE when the key is absent; a container is only typed) and its
// content. Texts point into the parsed file or the value tree, which outlive the load.
struct Leaf {
    Value::Type type = Value::Type::NONE;
    std::string_view text;  // of a STRING
    double number = 0.0;    // of an INTEGER, FLOAT or BOOLEAN, as Value::asDouble gives it
    int64_t integer = 0;    // of an INTEGER
};

// A number as plists hold it: integer, real, boolean, or a string that reads fully as a number.
std::optional<double> readNumber(const Leaf& leaf) {
    switch (leaf.type) {
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::BOOLEAN:
            return leaf.number;
        case Value::Type::STRING:
            return parseNumber(leaf.text);
        default:
            return std::nullopt;
    }
}

// The text a value reads as (Value::asString): numbers and booleans written out, containers empty.
std::string textOf(const Leaf& leaf) {
    switch (leaf.type) {
        case Value::Type::STRING:
            return std::string(leaf.text);
        case Value::Type::INTEGER:
            return Value(leaf.integer).asString();
        case Value::Type::FLOAT:
            return Value(leaf.number).asString();
        case Value::Type::BOOLEAN:
            return Value(leaf.number != 0.0).asString();
        default:
            return {};
    }
}

std::optional<b2Vec2> parsePoint(const Leaf& leaf) {
    if (leaf.type != Value::Type::STRING) return std::nullopt;
    return parsePoint(leaf.text);
}

// One array of a "polygons" array: how many items it holds and its first points, in pixels.
struct PolygonFields {
    size_t count = 0;  // 0 for a polygon that is not an array
    std::array<b2Vec2, b2_maxPolygonVertices> points{};
    int badPoint = -1;  // the first of those points that is not "{x, y}", or -1

    // The next item: a point, or nothing for an item that is not "{x, y}".
    void add(const std::optional<b2Vec2>& point) {
        if (count < points.size()) {
            if (point) {
                points[count] = *point;
            } else if (badPoint < 0) {
                badPoint = static_cast<int>(count);
            }
        }
        ++count;
    }
};

// What the loader reads of a fixture dictionary: its leaves, and the "polygons" and "circle" it walks
// into.
struct FixtureFields {
    bool isDictionary = false;
    Leaf categoryBits, maskBits, groupIndex, friction, density, restitution, isSensor, id, type;
    Value::Type polygonsType = Value::Type::NONE;
    size_t firstPolygon = 0, polygonCount = 0;  // in ShapeFileFields::polygons
    Value::Type circleType = Value::Type::NONE;
    Leaf radius, position;  // of "circle" when it is a dictionary
};

// What the loader reads of a body dictionary, under the body's name.
struct BodyFields {
    std::string_view name;
    bool isDictionary = false;
    Leaf anchor;
    Value::Type fixturesType = Value::Type::NONE;
    size_t firstFixture = 0, fixtureCount = 0;  // in ShapeFileFields::fixtures
};

// What the loader reads of a shape file, gathered in one walk over its parsed XML or its value tree.
struct ShapeFileFields {
    bool hasMetadata = false;  // "metadata" is a dictionary
    Leaf format, ratio;
    bool hasBodies = false;          // "bodies" is a dictionary
    std::vector<BodyFields> bodies;  // in file order; a name may come twice
    std::vector<FixtureFields> fixtures;
    std::vector<PolygonFields> polygons;

    // No fields; the lists keep their room.
    void clear() {
        hasMetadata = hasBodies = false;
        format = ratio = Leaf{};
        bodies.clear();
        fixtures.clear();
        polygons.clear();
    }
};

// Whether a node handle is empty, read from the handle itself: pugixml answers it only through a call
// into the library, and the walk asks it of every node.
bool isNull(const pugi::xml_node& node) {
    struct Handle : pugi::xml_node {
        explicit Handle(const pugi::xml_node& other) : pugi::xml_node(other) {}
        bool null() const { return _root == nullptr; }
    };
    return Handle(node).null();
}

// The text of an element of a document parsed with pugi::parse_embed_pcdata, where an element's one
// run of text lies in the element itself. False when anything else is in it (a CDATA section, a child
// element, a second run), which the property-list reader would join: such files are left to it.
bool singleText(const pugi::xml_node& node, const char*& text) {
    if (!isNull(node.first_child())) return false;
    text = node.value();
    return true;
}

bool singleText(const pugi::xml_node& node, std::string_view& text) {
    const char* chars = nullptr;
    if (!singleText(node, chars)) return false;
    text = chars;
    return true;
}

// Whether an element's name or a key's text is `word`, compared where it lies (terminator included),
// one letter after the other and written out for each word: every element of a file passes here.
template <size_t N, size_t... I>
bool sameLetters(const char* name, const char (&word)[N], std::index_sequence<I...>) {
    return ((name[I] == word[I]) && ...);
}

template <size_t N>
bool named(const char* name, const char (&word)[N]) {
    return sameLetters(name, word, std::make_index_sequence<N>());
}

// The value type the property-list reader makes of an element; NONE for one it does not know.
Value::Type typeOf(const pugi::xml_node& node) {
    const char* name = node.name();
    switch (name[0]) {
        case 's':
            return named(name, "string") ? Value::Type::STRING : Value::Type::NONE;
        case 'd':
            if (named(name, "dict")) return Value::Type::MAP;
            return named(name, "date") || named(name, "data") ? Value::Type::STRING : Value::Type::NONE;
        case 'a':
            return named(name, "array") ? Value::Type::VECTOR : Value::Type::NONE;
        case 'i':
            return named(name, "integer") ? Value::Type::INTEGER : Value::Type::NONE;
        case 'r':
            return named(name, "real") ? Value::Type::FLOAT : Value::Type::NONE;
        case 't':
            return named(name, "true") ? Value::Type::BOOLEAN : Value::Type::NONE;
        case 'f':
            return named(name, "false") ? Value::Type::BOOLEAN : Value::Type::NONE;
        default:
            return Value::Type::NONE;
    }
}

// The field of the leaf a fixture dictionary's key names; null for "polygons", "circle" and any other.
Leaf* fixtureLeaf(FixtureFields& fixture, const char* key) {
    switch (key[0]) {
        case 'd':
            return named(key, "density") ? &fixture.density : nullptr;
        case 'f':
            if (named(key, "friction")) return &fixture.friction;
            if (named(key, "fixture_type")) return &fixture.type;
            if (named(key, "filter_categoryBits")) return &fixture.categoryBits;
            if (named(key, "filter_maskBits")) return &fixture.maskBits;
            return named(key, "filter_groupIndex") ? &fixture.groupIndex : nullptr;
        case 'i':
            if (named(key, "id")) return &fixture.id;
            return named(key, "isSensor") ? &fixture.isSensor : nullptr;
        case 'r':
            return named(key, "restitution") ? &fixture.restitution : nullptr;
        default:
            return nullptr;
    }
}

// Reads a shape file's parsed XML into ShapeFileFields in one walk, and holds every element to the
// property-list reader's rules on the way: known elements only, a <key> and a value for each entry of a
// <dict>, whole numbers in <integer> and <real>, no deeper nesting than the reader takes. A key given
// twice keeps its later value, as in the reader's dictionaries. False when the reader would refuse the
// document or read a text of it differently; the reader then has its say.
class XmlFieldReader {
  public:
    explicit XmlFieldReader(ShapeFileFields& out) : out_(out) {
        // The game's files hold up to 16 bodies of one fixture and one polygon each.
        out_.bodies.reserve(16);
        out_.fixtures.reserve(16);
        out_.polygons.reserve(16);
    }

    // `root` is the top value: the first element of <plist>, or the document's element.
    // The shape file's own levels lie far above the depth limit; only skipped values can reach it.
    bool readRoot(const pugi::xml_node& root) {
        if (typeOf(root) != Value::Type::MAP) return skip(root, 0);
        return forEachEntry(root, 0, [this](const char* key, const pugi::xml_node& value, int depth) {
            if (named(key, "metadata")) return readMetadata(value, depth);
            if (named(key, "bodies")) return readBodies(value, depth);
            return skip(value, depth);
        });
    }

  private:
    // Calls read(key, value, depth of the value) for each entry of a <dict> at `depth`, in file order;
    // the key is its text as pugixml holds it.
    template <typename Read>
    static bool forEachEntry(const pugi::xml_node& dict, int depth, Read&& read) {
        // Text between the entries, which the reader passes over, is left to it: it is no <key>.
        for (pugi::xml_node child = dict.first_child(); !isNull(child); child = child.next_sibling()) {
            const char* key = nullptr;
            if (!named(child.name(), "key") || !singleText(child, key)) return false;
            child = child.next_sibling();
            if (isNull(child) || !read(key, child, depth + 1)) return false;
        }
        return true;
    }

    // Calls read(item, depth of the item) for each element of an <array> at `depth`.
    template <typename Read>
    static bool forEachItem(const pugi::xml_node& array, int depth, Read&& read) {
        // Text between the items has no type and goes to the reader, which passes over it.
        for (pugi::xml_node child = array.first_child(); !isNull(child); child = child.next_sibling()) {
            if (!read(child, depth + 1)) return false;
        }
        return true;
    }

    // Any value: a leaf is read into `out`, a container checked through and only typed.
    static bool readLeaf(const pugi::xml_node& node, int depth, Leaf& out) {
        if (depth > MAX_PLIST_DEPTH) return false;
        out = Leaf{};
        out.type = typeOf(node);
        switch (out.type) {
            case Value::Type::STRING:
                return singleText(node, out.text);
            case Value::Type::BOOLEAN:
                out.number = node.name()[0] == 't' ? 1.0 : 0.0;
                return true;
            case Value::Type::INTEGER: {
                std::string_view text;
                if (!singleText(node, text) || !parseWholeNumber(text, out.integer)) return false;
                out.number = static_cast<double>(out.integer);
                return true;
            }
            case Value::Type::FLOAT: {
                const char* chars = nullptr;
                if (!singleText(node, chars)) return false;
                if (const char* stop = scanPlainNumber(chars, out.number); stop != nullptr && *stop == '\0')
                    return true;
                return parseWholeNumber(chars, out.number) && std::isfinite(out.number);
            }
            case Value::Type::VECTOR:
                return forEachItem(node, depth, [](const pugi::xml_node& item, int itemDepth) {
                    return skip(item, itemDepth);
                });
            case Value::Type::MAP:
                return forEachEntry(node, depth,
                                    [](const char*, const pugi::xml_node& value, int valueDepth) {
                                        return skip(value, valueDepth);
                                    });
            default:
                return false;
        }
    }

    static bool skip(const pugi::xml_node& node, int depth) {
        Leaf ignored;
        return readLeaf(node, depth, ignored);
    }

    bool readMetadata(const pugi::xml_node& node, int depth) {
        out_.format = Leaf{};
        out_.ratio = Leaf{};
        out_.hasMetadata = typeOf(node) == Value::Type::MAP;
        if (!out_.hasMetadata) return skip(node, depth);
        // "textureFileName" names the picture the shapes were traced from; nothing uses it.
        return forEachEntry(node, depth, [this](const char* key, const pugi::xml_node& value, int d) {
            if (named(key, "format")) return readLeaf(value, d, out_.format);
            if (named(key, "ptm_ratio")) return readLeaf(value, d, out_.ratio);
            return skip(value, d);
        });
    }

    bool readBodies(const pugi::xml_node& node, int depth) {
        out_.bodies.clear();
        out_.hasBodies = typeOf(node) == Value::Type::MAP;
        if (!out_.hasBodies) return skip(node, depth);
        return forEachEntry(node, depth, [this](const char* name, const pugi::xml_node& value, int d) {
            return readBody(name, value, d);
        });
    }

    bool readBody(std::string_view name, const pugi::xml_node& node, int depth) {
        BodyFields& body = out_.bodies.emplace_back();
        body.name = name;
        body.isDictionary = typeOf(node) == Value::Type::MAP;
        if (!body.isDictionary) return skip(node, depth);
        return forEachEntry(node, depth, [&](const char* key, const pugi::xml_node& value, int d) {
            if (named(key, "anchorpoint")) return readLeaf(value, d, body.anchor);
            if (named(key, "fixtures")) return readFixtures(body, value, d);
            return skip(value, d);
        });
    }

    bool readFixtures(BodyFields& body, const pugi::xml_node& node, int depth) {
        body.fixturesType = typeOf(node);
        body.firstFixture = out_.fixtures.size();
        body.fixtureCount = 0;
        if (body.fixturesType != Value::Type::VECTOR) return skip(node, depth);
        const bool ok = forEachItem(
            node, depth, [this](const pugi::xml_node& item, int d) { return readFixture(item, d); });
        body.fixtureCount = out_.fixtures.size() - body.firstFixture;
        return ok;
    }

    bool readFixture(const pugi::xml_node& node, int depth) {
        FixtureFields& fixture = out_.fixtures.emplace_back();
        fixture.isDictionary = typeOf(node) == Value::Type::MAP;
        if (!fixture.isDictionary) return skip(node, depth);
        return forEachEntry(node, depth, [&](const char* key, const pugi::xml_node& value, int d) {
            if (Leaf* leaf = fixtureLeaf(fixture, key)) return readLeaf(value, d, *leaf);
            if (named(key, "polygons")) return readPolygons(fixture, value, d);
            if (named(key, "circle")) return readCircle(fixture, value, d);
            return skip(value, d);
        });
    }

    bool readPolygons(FixtureFields& fixture, const pugi::xml_node& node, int depth) {
        fixture.polygonsType = typeOf(node);
        fixture.firstPolygon = out_.polygons.size();
        fixture.polygonCount = 0;
        if (fixture.polygonsType != Value::Type::VECTOR) return skip(node, depth);
        const bool ok = forEachItem(node, depth, [this](const pugi::xml_node& item, int d) {
            PolygonFields& polygon = out_.polygons.emplace_back();
            if (typeOf(item) != Value::Type::VECTOR) return skip(item, d);
            return forEachItem(item, d, [&polygon](const pugi::xml_node& point, int pointDepth) {
                // A point as shape files write it is read where it lies, anything else as a leaf.
                const char* text = nullptr;
                b2Vec2 pixels;
                if (typeOf(point) == Value::Type::STRING && singleText(point, text) &&
                    scanPlainPoint(text, pixels)) {
                    polygon.add(pixels);
                    return true;
                }
                Leaf leaf;
                if (!readLeaf(point, pointDepth, leaf)) return false;
                polygon.add(parsePoint(leaf));
                return true;
            });
        });
        fixture.polygonCount = out_.polygons.size() - fixture.firstPolygon;
        return ok;
    }

    bool readCircle(FixtureFields& fixture, const pugi::xml_node& node, int depth) {
        fixture.circleType = typeOf(node);
        fixture.radius = Leaf{};
        fixture.position = Leaf{};
        if (fixture.circleType != Value::Type::MAP) return skip(node, depth);
        return forEachEntry(node, depth, [&](const char* key, const pugi::xml_node& value, int d) {
            if (named(key, "radius")) return readLeaf(value, d, fixture.radius);
            if (named(key, "position")) return readLeaf(value, d, fixture.position);
            return skip(value, d);
        });
    }

    ShapeFileFields& out_;
};

// The same fields from a property list already read into values.
Leaf leafOf(const Value& value) {
    Leaf leaf;
    leaf.type = value.getType();
    switch (leaf.type) {
        case Value::Type::STRING:
            leaf.text = value.stringRef();
            break;
        case Value::Type::INTEGER: {
            const std::string text = value.asString();
            std::from_chars(text.data(), text.data() + text.size(), leaf.integer);
            leaf.number = value.asDouble();
            break;
        }
        case Value::Type::FLOAT:
        case Value::Type::BOOLEAN:
            leaf.number = value.asDouble();
            break;
        default:
            break;
    }
    return leaf;
}

void readFixtureValues(const Value& dict, ShapeFileFields& out) {
    FixtureFields& fixture = out.fixtures.emplace_back();
    fixture.isDictionary = dict.getType() == Value::Type::MAP;
    if (!fixture.isDictionary) return;
    for (const auto& [key, value] : dict.asValueMap()) {
        if (Leaf* leaf = fixtureLeaf(fixture, key.c_str())) *leaf = leafOf(value);
    }
    const Value& polygons = dict["polygons"];
    fixture.polygonsType = polygons.getType();
    fixture.firstPolygon = out.polygons.size();
    for (const Value& points : polygons.asValueVector()) {
        PolygonFields& polygon = out.polygons.emplace_back();
        for (const Value& point : points.asValueVector()) polygon.add(parsePoint(leafOf(point)));
    }
    fixture.polygonCount = out.polygons.size() - fixture.firstPolygon;
    const Value& circle = dict["circle"];
    fixture.circleType = circle.getType();
    fixture.radius = leafOf(circle["radius"]);
    fixture.position = leafOf(circle["position"]);
}

void readValues(const Value& root, ShapeFileFields& out) {
    const Value& metadata = root["metadata"];
    out.hasMetadata = metadata.getType() == Value::Type::MAP;
    out.format = leafOf(metadata["format"]);
    out.ratio = leafOf(metadata["ptm_ratio"]);
    const Value& bodies = root["bodies"];
    out.hasBodies = bodies.getType() == Value::Type::MAP;
    for (const auto& [name, dict] : bodies.asValueMap()) {
        BodyFields& body = out.bodies.emplace_back();
        body.name = name;
        body.isDictionary = dict.getType() == Value::Type::MAP;
        body.anchor = leafOf(dict["anchorpoint"]);
        const Value& fixtures = dict["fixtures"];
        body.fixturesType = fixtures.getType();
        body.firstFixture = out.fixtures.size();
        for (const Value& fixture : fixtures.asValueVector()) readFixtureValues(fixture, out);
        body.fixtureCount = out.fixtures.size() - body.firstFixture;
    }
}

// A polygon's points in metres, never more than Box2D takes: kept without an allocation.
struct Outline {
    std::array<b2Vec2, b2_maxPolygonVertices> points;
    size_t count = 0;

    size_t size() const { return count; }
    b2Vec2& operator[](size_t i) { return points[i]; }
    const b2Vec2& operator[](size_t i) const { return points[i]; }
    b2Vec2* begin() { return points.data(); }
    b2Vec2* end() { return points.data() + count; }
    const b2Vec2* begin() const { return points.data(); }
    const b2Vec2* end() const { return points.data() + count; }
    void erase(size_t i) {
        std::copy(begin() + i + 1, end(), begin() + i);
        --count;
    }
};

double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double length(const b2Vec2& a, const b2Vec2& b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// Convex hull without collinear points (monotone chain), counter-clockwise.
Outline convexHull(Outline points) {
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<b2Vec2, 2 * b2_maxPolygonVertices> chain;
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], points[i]) <= 0.0) --k;
        chain[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], points[i]) <= 0.0) --k;
        chain[k++] = points[i];
    }
    Outline hull;
    hull.count = k > 1 ? k - 1 : k;
    std::copy(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(hull.count), hull.begin());
    return hull;
}

// Set builds its hull by comparing, in float, the directions from one point to two others. Where two
// points lie in nearly the same direction from a third, that comparison is noise and Set can fail on a
// shape that is fine on paper. The nearer of the two lies within a hair of the segment to the farther
// one, so dropping it leaves the shape as it was.
void dropNearlyAlignedPoints(Outline& hull) {
    // A length is at most |dx| + |dy|: with products of those well clear of the limit (by far more than
    // any rounding), a triple is not aligned and the lengths need not be measured.
    constexpr double CLEAR_OF_THE_LIMIT = 1.000001 * MIN_ANGLE_SINE;
    for (bool dropped = true; dropped && hull.size() >= 3;) {
        dropped = false;
        for (size_t i = 0; i < hull.size() && !dropped; ++i) {
            std::array<double, b2_maxPolygonVertices> bound;  // |dx| + |dy| from hull[i] to each point
            for (size_t j = 0; j < hull.size(); ++j) {
                bound[j] = std::fabs(static_cast<double>(hull[j].x) - hull[i].x) +
                           std::fabs(static_cast<double>(hull[j].y) - hull[i].y);
            }
            for (size_t j = 0; j < hull.size() && !dropped; ++j) {
                if (j == i) continue;
                for (size_t k = j + 1; k < hull.size() && !dropped; ++k) {
                    if (k == i) continue;
                    const double turn = std::fabs(cross(hull[i], hull[j], hull[k]));
                    if (turn >= CLEAR_OF_THE_LIMIT * bound[j] * bound[k]) continue;
                    const double toJ = length(hull[i], hull[j]), toK = length(hull[i], hull[k]);
                    if (turn < MIN_ANGLE_SINE * toJ * toK) {
                        hull.erase(toJ < toK ? j : k);
                        dropped = true;
                    }
                }
            }
        }
    }
}

double polygonArea(const Outline& hull) {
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
std::string polygonMassProblem(const Outline& hull, double area, double density) {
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
        const b2Vec2& next = hull[i + 1 < hull.size() ? i + 1 : 0];
        const double x2 = next.x - cx, y2 = next.y - cy;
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

// Whether some point lies farther than the weld distance from every edge of the hull. A corner of the
// hull lies on its edges (at distance 0), which nearly every point of a shape file is.
bool liesInside(const Outline& points, const Outline& hull) {
    for (const b2Vec2& p : points) {
        bool onEdge = std::any_of(hull.begin(), hull.end(),
                                  [&p](const b2Vec2& corner) { return corner.x == p.x && corner.y == p.y; });
        for (size_t i = 0; i < hull.size() && !onEdge; ++i)
            onEdge = distanceToSegment(p, hull[i], hull[(i + 1) % hull.size()]) <= WELD_DISTANCE;
        if (!onEdge) return true;
    }
    return false;
}

// Why b2PolygonShape::Set would abort on these points (in metres), or empty when it is safe to call
// with `hull`, their strictly convex hull. `concave` is set when some point lies inside the hull.
std::string polygonProblem(const Outline& points, double density, Outline& hull, bool& concave) {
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
    concave = liesInside(points, hull);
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

// Turns the fields of one shape file into bodies, logging what it cannot use.
class FileLoader {
  public:
    FileLoader(const ShapeFileFields& file, const std::string& source, float ptmRatio)
        : file_(file), source_(source), ptmRatio_(ptmRatio) {}

    std::unique_ptr<GB2ShapeCache::BodyDef> loadBody(const std::string& name, const BodyFields& fields) {
        auto body = std::make_unique<GB2ShapeCache::BodyDef>();
        if (auto point = parsePoint(fields.anchor)) {
            body->anchorPoint = *point;
        } else {
            log(name, -1,
                fields.anchor.type == Value::Type::NONE
                    ? "no \"anchorpoint\"; (0, 0) used"
                    : "\"anchorpoint\" is not a point \"{x, y}\"; (0, 0) used");
        }
        if (fields.fixturesType != Value::Type::VECTOR) {
            log(name, -1, "no \"fixtures\" array; the body has no fixtures");
            return body;
        }
        tail_ = &body->fixtures;
        for (size_t i = 0; i < fields.fixtureCount; ++i)
            loadFixture(name, static_cast<int>(i), file_.fixtures[fields.firstFixture + i]);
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
    void readInteger(const Leaf& value, const char* key, long low, long high, const std::string& body,
                     int fixture, std::vector<std::string>& missing, auto&& store) const {
        if (value.type == Value::Type::NONE) {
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
    void readReal(const Leaf& value, const char* key, const std::string& body, int fixture,
                  std::vector<std::string>& missing, float& out) const {
        if (value.type == Value::Type::NONE) {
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

    CommonParameters readCommon(const FixtureFields& fields, const std::string& body, int fixture) const {
        CommonParameters common;
        std::vector<std::string> missing;
        b2Filter& filter = common.def.filter;
        readInteger(fields.categoryBits, "filter_categoryBits", 0, 0xFFFF, body, fixture, missing,
                    [&](long v) { filter.categoryBits = static_cast<uint16_t>(v); });
        readInteger(fields.maskBits, "filter_maskBits", 0, 0xFFFF, body, fixture, missing,
                    [&](long v) { filter.maskBits = static_cast<uint16_t>(v); });
        readInteger(fields.groupIndex, "filter_groupIndex", -0x8000, 0x7FFF, body, fixture, missing,
                    [&](long v) { filter.groupIndex = static_cast<int16_t>(v); });
        readReal(fields.friction, "friction", body, fixture, missing, common.def.friction);
        readReal(fields.density, "density", body, fixture, missing, common.def.density);
        readReal(fields.restitution, "restitution", body, fixture, missing, common.def.restitution);

        const Leaf& sensor = fields.isSensor;
        if (sensor.type == Value::Type::NONE) {
            missing.push_back("\"isSensor\"");
        } else if (const auto number = readNumber(sensor)) {
            common.def.isSensor = *number != 0.0;
        } else {
            log(body, fixture, "\"isSensor\" is not a number; not a sensor");
        }

        const Leaf& id = fields.id;
        if (id.type == Value::Type::STRING || id.type == Value::Type::INTEGER) {
            const std::string written = id.type == Value::Type::STRING ? std::string() : textOf(id);
            const std::string_view text = trim(id.type == Value::Type::STRING ? id.text : written);
            if (!text.empty()) {
                const auto number = parseNumber(text);
                if (number && *number == std::floor(*number) && std::fabs(*number) <= 2147483647.0) {
                    common.callbackData = static_cast<int>(*number);
                } else {
                    log(body, fixture, "\"id\" " + quoted(text) + " is not an integer; 0 used");
                }
            }
        } else if (id.type != Value::Type::NONE) {
            log(body, fixture, "\"id\" is not a string; 0 used");
        }

        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
            log(body, fixture, "no " + names + "; Box2D's defaults used");
        }
        return common;
    }

    void loadFixture(const std::string& body, int index, const FixtureFields& fields) {
        if (!fields.isDictionary) {
            log(body, index, "is not a dictionary; skipped");
            return;
        }
        const CommonParameters common = readCommon(fields, body, index);
        const bool isString = fields.type.type == Value::Type::STRING;
        if (isString && fields.type.text == "POLYGON") {
            loadPolygons(body, index, fields, common);
        } else if (isString && fields.type.text == "CIRCLE") {
            loadCircle(body, index, fields, common);
        } else {
            log(body, index, "Unknown fixtureType " + quoted(textOf(fields.type)) + "; skipped");
        }
    }

    void loadPolygons(const std::string& body, int index, const FixtureFields& fields,
                      const CommonParameters& common) {
        if (fields.polygonsType != Value::Type::VECTOR) {
            log(body, index, "POLYGON without a \"polygons\" array; skipped");
            return;
        }
        for (size_t p = 0; p < fields.polygonCount; ++p) {
            const PolygonFields& polygon = file_.polygons[fields.firstPolygon + p];
            // Named only when something is said about it.
            const auto name = [p] { return "polygon " + std::to_string(p) + " "; };
            const size_t count = polygon.count;
            if (count < 3 || count > static_cast<size_t>(b2_maxPolygonVertices)) {
                log(body, index,
                    name() + "has " + std::to_string(count) + " points (3 to " +
                        std::to_string(b2_maxPolygonVertices) + " allowed); rejected");
                continue;
            }
            if (polygon.badPoint >= 0) {
                log(body, index,
                    name() + "point " + std::to_string(polygon.badPoint) + " is not \"{x, y}\"; rejected");
                continue;
            }
            Outline vertices;
            vertices.count = count;
            for (size_t i = 0; i < count; ++i) {
                vertices[i] = b2Vec2(polygon.points[i].x / ptmRatio_, polygon.points[i].y / ptmRatio_);
            }
            Outline hull;
            bool concave = false;
            const std::string problem = polygonProblem(vertices, common.def.density, hull, concave);
            if (!problem.empty()) {
                log(body, index, name() + "rejected: " + problem);
                continue;
            }
            if (concave) log(body, index, name() + "is not convex; its convex hull is used");
            // The hull is what Set would make of the points anyway, minus points lying on its edges.
            auto shape = std::make_unique<b2PolygonShape>();
            shape->Set(hull.begin(), static_cast<int32>(hull.size()));
            append(makeTemplate(common, std::move(shape)));
        }
    }

    void loadCircle(const std::string& body, int index, const FixtureFields& fields,
                    const CommonParameters& common) {
        const auto radius = readNumber(fields.radius);
        const auto position = parsePoint(fields.position);
        if (fields.circleType != Value::Type::MAP || !radius || !position) {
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

    const ShapeFileFields& file_;
    const std::string& source_;
    float ptmRatio_;
    std::unique_ptr<GB2ShapeCache::FixtureDef>* tail_ = nullptr;
};

// Loads every body of a shape file's fields into `shapes` (see addShapesWithFile).
bool addShapes(const ShapeFileFields& file, const std::string& source, GB2ShapeCache::BodyMap& shapes,
               float& ratioOut) {
    if (!file.hasMetadata) {
        logLine(source + ": no \"metadata\"; nothing added");
        return false;
    }
    // "textureFileName" names the picture the shapes were traced from; the cache has no use for it.
    const auto format = readNumber(file.format);
    if (!format || *format != 1.0)
        logLine("Format not supported: " + source + " is not format 1; loading anyway");

    // Checked as the float every length is divided by: a tiny ratio would round to a zero divisor.
    const auto ratio = readNumber(file.ratio);
    const float ptmRatio = ratio ? static_cast<float>(*ratio) : 0.0f;
    if (!ratio || *ratio > 1.0e6 || !(ptmRatio > 0.0f)) {
        logLine(source + ": \"ptm_ratio\" must be a number above 0; file rejected");
        return false;
    }
    ratioOut = ptmRatio;

    if (!file.hasBodies) {
        logLine(source + ": no \"bodies\" dictionary; no bodies added");
        return true;
    }
    // As the property-list reader's dictionary holds them: in name order, a name given twice with its
    // later body.
    std::vector<const BodyFields*> bodies;
    bodies.reserve(file.bodies.size());
    for (const BodyFields& body : file.bodies) bodies.push_back(&body);
    const auto byName = [](const BodyFields* a, const BodyFields* b) { return a->name < b->name; };
    // Files written with their keys in order (as shape editors write them) need no sorting.
    if (!std::is_sorted(bodies.begin(), bodies.end(), byName))
        std::stable_sort(bodies.begin(), bodies.end(), byName);
    FileLoader loader(file, source, ptmRatio);
    int loaded = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i + 1 < bodies.size() && bodies[i + 1]->name == bodies[i]->name) continue;
        std::string name(bodies[i]->name);
        if (!bodies[i]->isDictionary) {
            logLine(source + ": body " + quoted(name) + " is not a dictionary; skipped");
            continue;
        }
        auto body = loader.loadBody(name, *bodies[i]);
        shapes.insert_or_assign(std::move(name), std::move(body));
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
    // One walk over the parsed XML gathers what the loader reads and checks the rest as the
    // property-list reader would. A file the reader would refuse, or would read differently (a text in
    // several runs), goes through the reader, so its message is the reader's.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(file);
    if (!path.empty()) {
        // pugixml reads the file into a buffer of its own and parses it there as the reader parses,
        // except that an element's one run of text is kept in the element instead of a node below it.
        pugi::xml_document document;
        if (document.load_file(path.c_str(), pugi::parse_default | pugi::parse_embed_pcdata,
                               pugi::encoding_utf8)) {
            pugi::xml_node top = document.document_element();
            if (top && std::string_view(top.name()) == "plist") {
                pugi::xml_node value = top.first_child();
                while (value && value.type() != pugi::node_element) value = value.next_sibling();
                top = value;
            }
            // Kept from file to file: the match loads its files one after another.
            thread_local ShapeFileFields fields;
            fields.clear();
            if (top && XmlFieldReader(fields).readRoot(top))
                return addShapes(fields, file, shapeObjects_, ptmRatio_);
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
    ShapeFileFields fields;
    readValues(root, fields);
    return addShapes(fields, source, shapeObjects_, ptmRatio_);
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
