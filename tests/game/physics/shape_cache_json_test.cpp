/*
 * Checks the JSON text written for a shape cache, then uses that text to compare two ways of
 * loading. The first tests look at units, order, escaping and the empty cache. The last one loads
 * the same file twice, once straight from its XML and once through the value tree of the
 * property-list reader, with a new cache and log each time. Both loads must agree on acceptance
 * and JSON, and on the log lines where the file is accepted.
 */
#include "physics/shape_cache_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/plist.h"
#include "shape_file_fixtures.h"

namespace {

using gbox2d::GB2ShapeCache;
using namespace shape_fixtures;

// At 32 px/m the triangle's {64, 0} and {0, 32} become [2, 0] and [0, 1], and the circle's
// position {32, 64} becomes [1, 2]. Its radius of 0.5 is already in metres and stays as it is.
TEST(ShapeCacheJsonTest, ShowsEveryFixtureInMetresInListOrder) {
    LogLines log;
    const std::string circle =
        "<key>fixture_type</key><string>CIRCLE</string>"
        "<key>circle</key><dict><key>radius</key><real>0.5</real><key>position</key><string>{32, "
        "64}</string></dict>";
    // The name holds quotes as XML entities. They are read as plain quotes and have to come out
    // escaped for JSON.
    const std::string path = writeTestFile(
        "json.plist", shapeFileXml(bodyXml("bat &quot;1&quot;",
                                           polygonFixture({{{0, 0}, {64, 0}, {0, 32}}}, 0.25, "7") +
                                               fixtureXml(circle, 0.5, "", 0.75),
                                           "{0.25, 0.5}")));
    GB2ShapeCache cache;
    ASSERT_TRUE(cache.addShapesWithFile(path));
    const std::string json = gbox2d::shapeCacheToJson(cache);

    // Parts are compared and not the whole text, because the order of the vertices is Box2D's
    // choice and not the file's.
    const std::string expectedParts[] = {
        "{\"ptmRatio\": 32, \"bodies\": [",
        "{\"name\": \"bat \\\"1\\\"\", \"anchorPoint\": [0.25, 0.5], \"fixtures\": [",
        "\"filter\": {\"categoryBits\": 1, \"maskBits\": 65535, \"groupIndex\": 0}, \"id\": 7}",
        "\"type\": \"circle\", \"center\": [1, 2], \"radius\": 0.5, \"friction\": 0.5, \"density\": 1, "
        "\"restitution\": 0.75, \"isSensor\": false",
    };
    for (const std::string& part : expectedParts)
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    // The polygon comes first, as in the file; its vertices are in metres.
    const auto polygon = json.find("\"type\": \"polygon\", \"vertices\": [");
    ASSERT_NE(polygon, std::string::npos) << json;
    EXPECT_LT(polygon, json.find("\"type\": \"circle\""));
    for (const char* vertex : {"[0, 0]", "[2, 0]", "[0, 1]"}) {
        // The vertices are searched for one by one from the polygon's own entry onwards, so their
        // order does not matter.
        EXPECT_NE(json.find(vertex, polygon), std::string::npos) << vertex << "\n" << json;
    }
}

TEST(ShapeCacheJsonTest, AnyBodyNameGivesAJsonDocument) {
    // Quotes, a tab, a control character and a byte that is not UTF-8: all escaped or replaced.
    LogLines log;
    // A hex escape takes in all hex digits that follow it, so \x01c is the single control byte
    // 0x1C here and in the expected name below.
    const std::string path = writeTestFile(
        "names.plist",
        shapeFileXml(
            bodyXml("a\tb\x01c\xff\"d", polygonFixture({{{0, 0}, {64, 0}, {0, 32}}}, 0.25, ""), "{0, 0}")));
    GB2ShapeCache cache;
    ASSERT_TRUE(cache.addShapesWithFile(path));
    const std::string json = gbox2d::shapeCacheToJson(cache);
    // parse throws on a raw control character or on invalid UTF-8, so reaching the next line
    // already shows that the document is well formed.
    const nlohmann::json parsed = nlohmann::json::parse(json);
    // The byte 0xFF can't occur in UTF-8. It is replaced by U+FFFD, whose three bytes are EF BF
    // BD.
    EXPECT_EQ(parsed["bodies"][0]["name"], "a\tb\x01c\xef\xbf\xbd\"d") << json;
}

TEST(ShapeCacheJsonTest, AnEmptyCacheIsAnEmptyList) {
    const GB2ShapeCache cache;
    // A cache that has loaded nothing reports a ratio of 0. The text ends with a line break, which
    // is part of the comparison.
    EXPECT_EQ(gbox2d::shapeCacheToJson(cache), "{\"ptmRatio\": 0, \"bodies\": []}\n");
}

}  // namespace

namespace {

using gbox2d::GB2ShapeCache;
using namespace shape_fixtures;

// A shape file is read straight from its XML; a value tree read by the property-list reader must make
// the same cache and say the same things.
struct Loaded {
    bool accepted = false;
    // Stands for the whole content of the cache, so that two caches can be compared as strings,
    // with bodies, templates and ratio in one go.
    std::string json;
    // Kept in the order of logging, so a comparison also notices messages that come in another
    // order.
    std::vector<std::string> log;
};

// Loads the file directly. Cache and log are local, so the result holds nothing from an earlier
// load, and the lines are copied out before the log goes away.
Loaded fromXml(const std::string& path) {
    LogLines log;
    GB2ShapeCache cache;
    Loaded loaded;
    loaded.accepted = cache.addShapesWithFile(path);
    loaded.json = gbox2d::shapeCacheToJson(cache);
    loaded.log = log.lines();
    return loaded;
}

Loaded fromValueTree(const std::string& path) {
    LogLines log;
    GB2ShapeCache cache;
    Loaded loaded;
    const engine::PlistResult plist = engine::readPlistFile(path);
    // If the reader refuses the file, the cache is not called at all: the JSON is then that of an
    // empty cache and the cache adds no message. The path is passed along so that messages can
    // name the same file as in the direct load, which the line-by-line comparison needs.
    loaded.accepted = plist.ok() && cache.addShapesWithDictionary(plist.root, path);
    loaded.json = gbox2d::shapeCacheToJson(cache);
    loaded.log = log.lines();
    return loaded;
}

TEST(ShapeCacheJsonTest, TheXmlIsReadAsThePropertyListReaderReadsIt) {
    const std::string square = polygonFixture({SQUARE_32});
    // Opens all arrays before closing any, so the levels lie inside one another and not side by
    // side: nested(2) gives <array><array></array></array>.
    const auto nested = [](int levels) {
        std::string xml;
        for (int i = 0; i < levels; ++i) xml += "<array>";
        for (int i = 0; i < levels; ++i) xml += "</array>";
        return xml;
    };
    // The table has no expected results. A case passes when both ways agree, whether they accept
    // the file or refuse it, so a new case needs just a description and its XML.
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {
            "a key given twice keeps its later value",
            shapeFileXml(bodyXml("bat", fixtureXml("<key>fixture_type</key><string>CIRCLE</string>"
                                                   "<key>fixture_type</key><string>POLYGON</string>" +
                                                   polygonsXml({SQUARE_32})))),
        },
        {"a body given twice keeps its later one, bodies in name order",
         shapeFileXml(bodyXml("b", square) + bodyXml("a", square, "{0.1, 0.2}") +
                      bodyXml("b", "", "{1, 1}"))},
        {"a text in two runs", shapeFileXml(bodyXml("bat", square, "{0.5,<![CDATA[ 0.25}]]>"))},
        {"dates, integers and booleans where strings and numbers go",
         shapeFileXml(bodyXml("bat",
                              fixtureXml("<key>fixture_type</key><date>POLYGON</date>" +
                                         polygonsXml({SQUARE_32}) + "<key>id</key><integer>12</integer>"),
                              "{0.5, 0.5}"),
                      "<integer>32</integer>", "<true/>")},
        {"a bad integer nobody reads",
         shapeFileXml(bodyXml("bat", square) + "<key>other</key><integer>1.5</integer>")},
        {"an element a property list does not know",
         shapeFileXml(bodyXml("bat", square) + "<key>x</key><b/>")},
        {"no value after a key", shapeFileXml(bodyXml("bat", square) + "<key>dangling</key>")},
        {"malformed XML", shapeFileXml(bodyXml("bat", square)).substr(0, 120)},
        {"an empty plist", "<plist></plist>"},
        {"a root that is no plist",
         "<dict><key>metadata</key><dict><key>ptm_ratio</key><real>16</real>"
         "</dict><key>bodies</key><dict>" +
             bodyXml("bat", square) + "</dict></dict>"},
        {"a fixture that is not a dictionary", shapeFileXml(bodyXml("bat", "<string>no</string>" + square))},
        // Texts the XML holds in more than one piece, or not as the only thing in their element.
        {"text between the entries of a dictionary",
         shapeFileXml(bodyXml("bat", square) + "stray<key>x</key><string>y</string>")},
        {"text between the items of an array", shapeFileXml(bodyXml("bat", "stray" + square))},
        {"a point in a CDATA section alone",
         shapeFileXml(bodyXml("bat", square, "<![CDATA[{0.25, 0.75}]]>"))},
        {"a comment inside a point", shapeFileXml(bodyXml("bat", square, "{0.25,<!-- x -->0.75}"))},
        {"an element inside a string", shapeFileXml(bodyXml("bat", square, "{0.25, 0.75}<b/>"))},
        {"an element before the text of a string", shapeFileXml(bodyXml("bat", square, "<b/>{0.25, 0.75}"))},
        {"an element inside a key", shapeFileXml("<key>b<i/>at</key><dict></dict>" + bodyXml("bat", square))},
        // Numbers in every form a point or a real may take.
        {"points written loosely",
         shapeFileXml(
             bodyXml("bat",
                     fixtureXml("<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>"
                                "<array><string> { +32 , -0 } </string><string>{64.,32}</string>"
                                "<string>{1e1,\t64}</string></array>"
                                "<array><string>{.5, 0}</string><string>{32, 0.123456789012345678}</string>"
                                "<string>{-0.000000000000001, 32}</string></array>"
                                "<array><string>{0, 0}</string><string>{0x20, 0}</string>"
                                "<string>{0, 32}</string></array>"
                                "<array><string>{0,0}}</string><string>{32,0,}</string>"
                                "<string>{0, 32</string></array></array>"),
                     " {\n0.5,0.25 } "))},
        {"reals written loosely",
         shapeFileXml(bodyXml("bat", fixtureXml("<key>fixture_type</key><string>POLYGON</string>" +
                                                polygonsXml({SQUARE_32}) +
                                                "<key>friction</key><real> +0.5 </real>"
                                                "<key>density</key><real>1.</real>"
                                                "<key>restitution</key><real>1234567890.1234567</real>")),
                      "<real>3.2e1</real>")},
        {"a real with nothing before its point", shapeFileXml(bodyXml("bat", square), "<real>.5</real>")},
        {"a real that is no number", shapeFileXml(bodyXml("bat", square), "<real>32px</real>")},
        {"nesting deeper than the reader takes, where nothing is read",
         shapeFileXml(bodyXml("bat", square) + "<key>deep</key>" + nested(300))},
        {"nesting the reader still takes",
         shapeFileXml(bodyXml("bat", square) + "<key>deep</key>" + nested(250))},
        // Keys given twice where the loader walks in: the later one counts.
        {"\"bodies\" and \"metadata\" given twice",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key><dict><key>format</key>"
         "<integer>1</integer><key>ptm_ratio</key><real>16</real></dict><key>bodies</key><dict>" +
             bodyXml("first", square) + "</dict><key>bodies</key><dict>" + bodyXml("second", square) +
             "</dict><key>metadata</key><dict><key>ptm_ratio</key><real>32</real></dict></dict></plist>"},
        {"\"fixtures\", \"circle\" and \"polygons\" given twice",
         shapeFileXml("<key>bat</key><dict><key>fixtures</key><array>" + square +
                      "</array><key>anchorpoint</key><string>{0.5, 0.5}</string><key>fixtures</key><array>" +
                      fixtureXml("<key>fixture_type</key><string>CIRCLE</string>"
                                 "<key>circle</key><dict><key>radius</key><real>1</real></dict>"
                                 "<key>circle</key><dict><key>radius</key><real>2</real><key>position</key>"
                                 "<string>{3, 4}</string></dict>") +
                      fixtureXml("<key>fixture_type</key><string>POLYGON</string>" +
                                 polygonsXml({SQUARE_32, SQUARE_32}) +
                                 polygonsXml({{{0, 0}, {64, 0}, {0, 64}}})) +
                      "</array></dict>")},
    };
    for (const Case& c : cases) {
        // Adds the description to any failure below, since the checks themselves are the same for
        // all cases.
        SCOPED_TRACE(c.what);
        // Both loads read this one path, so a file name in a log line can't make the two differ.
        // The next case writes the same name again.
        const std::string path = writeTestFile("both_ways.plist", c.xml);
        const Loaded xml = fromXml(path), tree = fromValueTree(path);
        EXPECT_EQ(xml.accepted, tree.accepted);
        EXPECT_EQ(xml.json, tree.json);
        // The reader's own refusal reads "not loaded: ..." from the cache; the rest must match line for line.
        if (tree.accepted) {
            EXPECT_EQ(xml.log, tree.log);
        }
    }
    const std::filesystem::path data = std::filesystem::path(CRICKET_RESOURCE_ROOT) / "iphonehd";
    // Skipping ends the test here, but the cases above have already run and a failure among them
    // still counts.
    if (!std::filesystem::exists(data)) GTEST_SKIP() << "no game data in " << data;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // A file is passed over when none of the three prefixes fits.
        if (name.rfind("drive", 0) != 0 && name.rfind("loft", 0) != 0 && name.rfind("stance", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        const Loaded xml = fromXml(entry.path().string()), tree = fromValueTree(entry.path().string());
        // Unlike the cases in the table, these files have to be accepted, so their logs are
        // compared without a condition.
        EXPECT_TRUE(xml.accepted);
        EXPECT_EQ(xml.json, tree.json);
        EXPECT_EQ(xml.log, tree.log);
        ++files;
    }
    // Keeps the loop from passing without having compared anything, for instance if the files were
    // renamed and no prefix matched.
    EXPECT_GE(files, 16);
}

}  // namespace
