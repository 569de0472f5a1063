#include "physics/shape_cache_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shape_file_fixtures.h"

namespace {

using gbox2d::GB2ShapeCache;
using namespace shape_fixtures;

TEST(ShapeCacheJsonTest, ShowsEveryFixtureInMetresInListOrder) {
    LogLines log;
    const std::string circle =
        "<key>fixture_type</key><string>CIRCLE</string>"
        "<key>circle</key><dict><key>radius</key><real>0.5</real><key>position</key><string>{32, "
        "64}</string></dict>";
    const std::string path = writeTestFile(
        "json.plist", shapeFileXml(bodyXml("bat &quot;1&quot;",
                                           polygonFixture({{{0, 0}, {64, 0}, {0, 32}}}, 0.25, "7") +
                                               fixtureXml(circle, 0.5, "", 0.75),
                                           "{0.25, 0.5}")));
    GB2ShapeCache cache;
    ASSERT_TRUE(cache.addShapesWithFile(path));
    const std::string json = gbox2d::shapeCacheToJson(cache);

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
        EXPECT_NE(json.find(vertex, polygon), std::string::npos) << vertex << "\n" << json;
    }
}

TEST(ShapeCacheJsonTest, AnyBodyNameGivesAJsonDocument) {
    // Quotes, a tab, a control character and a byte that is not UTF-8: all escaped or replaced.
    LogLines log;
    const std::string path = writeTestFile(
        "names.plist",
        shapeFileXml(
            bodyXml("a\tb\x01c\xff\"d", polygonFixture({{{0, 0}, {64, 0}, {0, 32}}}, 0.25, ""), "{0, 0}")));
    GB2ShapeCache cache;
    ASSERT_TRUE(cache.addShapesWithFile(path));
    const std::string json = gbox2d::shapeCacheToJson(cache);
    const nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["bodies"][0]["name"], "a\tb\x01c\xef\xbf\xbd\"d") << json;
}

TEST(ShapeCacheJsonTest, AnEmptyCacheIsAnEmptyList) {
    const GB2ShapeCache cache;
    EXPECT_EQ(gbox2d::shapeCacheToJson(cache), "{\"ptmRatio\": 0, \"bodies\": []}\n");
}

}  // namespace
