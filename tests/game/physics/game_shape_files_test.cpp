// The match's 16 shape files, as the game data generator writes them, load cleanly and hold every bat
// shape the batsman asks for.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "physics/gb2_shape_cache.h"
#include "shape_file_fixtures.h"

namespace {

using gbox2d::GB2ShapeCache;

// File names are relative to the resource folder the test builds. The skip check takes its count
// from this array, so a new entry needs no second edit.
const char* const SHAPE_FILES[] = {
    "stance1_2.plist",  "drive1_2.plist",   "drive4_5.plist",   "drive6_7.plist",
    "drive9_10.plist",  "drive11_12.plist", "drive14_15.plist", "drive16_17.plist",
    "drive19_20.plist", "loft1_2.plist",    "loft4_5.plist",    "loft6_7.plist",
    "loft9_10.plist",   "loft11_12.plist",  "loft14_15.plist",  "loft16_17.plist",
};

TEST(GameShapeFilesTest, LoadWithoutRejectionsAndDefineEveryBatShape) {
    const std::filesystem::path dir = std::filesystem::path(CRICKET_RESOURCE_ROOT) / "iphonehd";
    std::vector<std::string> missing;
    for (const char* name : SHAPE_FILES) {
        if (!std::filesystem::exists(dir / name)) missing.push_back(name);
    }
    // Skips only when all 16 files are absent. If even one exists, the check below fails for the
    // gaps and the test carries on with the files it has. front() is evaluated only when that
    // check fails, so never on an empty list.
    if (missing.size() == std::size(SHAPE_FILES)) GTEST_SKIP() << "no shape files generated yet in " << dir;
    EXPECT_TRUE(missing.empty()) << "missing " << missing.front();

    shape_fixtures::LogLines log;
    GB2ShapeCache cache;
    for (const char* name : SHAPE_FILES) {
        // An absent file was already reported above, so it is not counted again as a load failure.
        if (std::filesystem::exists(dir / name)) {
            EXPECT_TRUE(cache.addShapesWithFile((dir / name).string())) << name;
        }
    }
    // A file can load successfully and still log a complaint, so every captured line counts as a
    // failure.
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    EXPECT_FLOAT_EQ(cache.ptmRatio(), 32.0f);

    // Builds 5 + 4 * (16 + 17) = 137 names, from "stance_1" to "loft_17_3"; drive stops at 16,
    // loft at 17.
    std::vector<std::string> wanted;
    for (int n = 1; n <= 5; ++n) wanted.push_back("stance_" + std::to_string(n));
    for (int step = 0; step < 4; ++step) {
        for (int p = 1; p <= 16; ++p)
            wanted.push_back("drive_" + std::to_string(p) + "_" + std::to_string(step));
        for (int p = 1; p <= 17; ++p)
            wanted.push_back("loft_" + std::to_string(p) + "_" + std::to_string(step));
    }
    for (const std::string& name : wanted) {
        const GB2ShapeCache::BodyDef* body = cache.bodyDef(name);
        // Fatal, because the checks below dereference body; the first undefined shape ends the
        // test.
        ASSERT_NE(body, nullptr) << name;
        EXPECT_GE(body->fixtureCount(), 1) << name;
        EXPECT_GE(body->anchorPoint.x, 0.0f) << name;
        EXPECT_LE(body->anchorPoint.x, 1.0f) << name;
        EXPECT_GE(body->anchorPoint.y, 0.0f) << name;
        EXPECT_LE(body->anchorPoint.y, 1.0f) << name;
    }
}

}  // namespace
