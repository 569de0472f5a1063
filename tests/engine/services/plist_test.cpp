/*
 * Checks the reading of property lists and the Value type that holds the result. Most plist tests
 * hand a text to parsePlist and look at either the tree in root or the message in error; one goes
 * through readPlistFile, which adds the file search and logging. The last two tests cover Value
 * alone: its conversions between types and its access to containers.
 */
#include "engine/plist.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "temp_dir.h"

using engine::parsePlist;
using engine::Value;

TEST(Plist, ReadsEveryElementKindAndNestedContainers) {
    // The raw string starts directly with the XML declaration, which may have nothing in front of
    // it.
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>bat &amp; ball</string>
    <key>empty</key><string/>
    <key>count</key><integer> -42 </integer>
    <key>big</key><integer>9007199254740993</integer>
    <key>ratio</key><real>0.5</real>
    <key>exp</key><real>-1.5e3</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>when</key><date>2026-12-23T10:00:00Z</date>
    <key>blob</key><data>AAEC</data>
    <!-- comments are skipped -->
    <key>frames</key>
    <array>
        <dict>
            <key>rect</key><string>{{0,0},{19,19}}</string>
            <key>offsets</key><array><integer>1</integer><real>2.25</real></array>
        </dict>
        <array/>
        <dict/>
    </array>
</dict>
</plist>)";
    engine::PlistResult result = parsePlist(xml);
    ASSERT_TRUE(result.ok()) << result.error;
    const Value& root = result.root;
    ASSERT_EQ(root.getType(), Value::Type::MAP);
    EXPECT_EQ(root.asValueMap().size(), 11u);

    EXPECT_EQ(root["name"].asString(), "bat & ball");
    // An empty string element is still a string, not a null value, so it can be told from an
    // absent key.
    EXPECT_EQ(root["empty"].getType(), Value::Type::STRING);
    EXPECT_EQ(root["empty"].asString(), "");
    EXPECT_EQ(root["count"].getType(), Value::Type::INTEGER);
    // The blanks around the number in the text are ignored.
    EXPECT_EQ(root["count"].asInt(), -42);
    // The number is 2^53 + 1; going through a double would turn it into 9007199254740992.
    EXPECT_EQ(root["big"].asString(), "9007199254740993");  // kept exact, beyond a double's precision
    EXPECT_EQ(root["ratio"].getType(), Value::Type::FLOAT);
    EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 0.5);
    EXPECT_DOUBLE_EQ(root["exp"].asDouble(), -1500.0);
    EXPECT_EQ(root["yes"].getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(root["yes"].asBool());
    EXPECT_FALSE(root["no"].asBool());
    // Dates and data blocks are kept as their text; the data is not decoded into bytes.
    EXPECT_EQ(root["when"].asString(), "2026-12-23T10:00:00Z");
    EXPECT_EQ(root["blob"].asString(), "AAEC");

    const auto& frames = root["frames"].asValueVector();
    // Stops the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]["rect"].asString(), "{{0,0},{19,19}}");
    const auto& offsets = frames[0]["offsets"].asValueVector();
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].asInt(), 1);
    EXPECT_DOUBLE_EQ(offsets[1].asDouble(), 2.25);
    // An empty array and an empty dict keep their own types instead of both becoming null.
    EXPECT_EQ(frames[1].getType(), Value::Type::VECTOR);
    EXPECT_TRUE(frames[1].asValueVector().empty());
    EXPECT_EQ(frames[2].getType(), Value::Type::MAP);
    // Looking up a key that is not there gives a null value and, on this const reference, adds
    // nothing.
    EXPECT_TRUE(root["absent"].isNull());
}

TEST(Plist, TopLevelArrayAndBareRootAreAccepted) {
    auto wrapped = parsePlist("<plist><array><string>a</string><string>b</string></array></plist>");
    ASSERT_TRUE(wrapped.ok()) << wrapped.error;
    ASSERT_EQ(wrapped.root.asValueVector().size(), 2u);
    EXPECT_EQ(wrapped.root.asValueVector()[1].asString(), "b");

    // The plist element around the content may be left out.
    auto bare = parsePlist("<dict><key>k</key><integer>3</integer></dict>");
    ASSERT_TRUE(bare.ok()) << bare.error;
    EXPECT_EQ(bare.root["k"].asInt(), 3);
}

TEST(Plist, MalformedInputIsRejectedWithWhatAndWhere) {
    struct Case {
        const char* what;
        std::string xml;
        std::string expected;  // every part must appear in the error
        // Text that must also appear in the error to show the position; normally a line, and for
        // an empty document an offset, as there is no line to name.
        std::string where;
    };
    // The position is that of the element at fault. For the lonely key it is column 4: two blanks,
    // the bracket in column 3, then the element's name. Infinity and integers too large to hold
    // are rejected as bad values rather than clamped.
    const Case cases[] = {
        {"unclosed element", "<plist>\n<dict>\n<key>a</key>\n<string>x</string>\n", "malformed XML",
         "line 4"},
        {"mismatched end tag", "<plist>\n<dict>\n</array>\n</plist>", "malformed XML", "line 3"},
        {"key without value", "<plist>\n<dict>\n  <key>lonely</key>\n</dict>\n</plist>", "lonely",
         "line 3, column 4"},
        {"value without key", "<plist><dict>\n<string>x</string></dict></plist>", "expected <key>", "line 2"},
        {"unknown element", "<plist>\n<array>\n<number>1</number>\n</array>\n</plist>",
         "unknown element <number>", "line 3"},
        {"bad integer", "<plist>\n<integer>12x</integer>\n</plist>", "bad <integer>", "line 2"},
        {"integer overflow", "<plist><integer>99999999999999999999</integer></plist>", "bad <integer>",
         "line 1"},
        {"empty integer", "<plist><integer/></plist>", "bad <integer>", "line 1"},
        {"bad real", "<plist><array><real>1.2.3</real></array></plist>", "bad <real>", "line 1"},
        {"infinite real", "<plist><real>inf</real></plist>", "bad <real>", "line 1"},
        {"empty plist", "<plist>\n</plist>", "empty <plist>", "line 1"},
        {"no document", "", "malformed XML", "offset 0"},
        {"not XML", "just text", "malformed XML", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PlistResult result = parsePlist(c.xml);
        EXPECT_FALSE(result.ok());
        // A failed parse hands out no partly built tree.
        EXPECT_TRUE(result.root.isNull());
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.where), std::string::npos) << result.error;
    }
}

TEST(Plist, DeepNestingIsAnErrorNotACrash) {
    std::string xml = "<plist>";
    // Every array is closed again, so depth is the only thing wrong with this document.
    for (int i = 0; i < 5000; ++i) xml += "<array>";
    for (int i = 0; i < 5000; ++i) xml += "</array>";
    xml += "</plist>";
    engine::PlistResult result = parsePlist(xml);
    EXPECT_FALSE(result.ok());
    // The message must name the nesting, which tells this error from one for malformed XML. The
    // limit lies somewhere between the 100 levels accepted below and these 5000.
    EXPECT_NE(result.error.find("nesting"), std::string::npos) << result.error;

    std::string fine = "<plist>";
    for (int i = 0; i < 100; ++i) fine += "<array>";
    for (int i = 0; i < 100; ++i) fine += "</array>";
    fine += "</plist>";
    EXPECT_TRUE(parsePlist(fine).ok());
}

TEST(Plist, FilesAreFoundThroughTheSearchPathsAndFailuresAreLogged) {
    TempDir dir;
    dir.write("iphonehd/shapes/bat.plist", "<plist><dict><key>ok</key><true/></dict></plist>");
    // Well-formed XML whose key has no value, so the file is found and read but fails in the plist
    // step.
    dir.write("iphonehd/broken.plist", "<plist><dict><key>x</key></dict></plist>");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // Saved by hand, as this test has no fixture to do it.
    const std::string oldRoot = files.getResourceRoot();
    const auto oldPaths = files.getSearchPaths();
    files.setResourceRoot(dir.path().string());
    files.setSearchPaths({"iphonehd"});

    engine::LogCapture capture;
    auto found = engine::readPlistFile("shapes/bat.plist");
    auto missing = engine::readPlistFile("nothing.plist");
    auto broken = engine::readPlistFile("broken.plist");

    // Restored before the first ASSERT, which leaves the function when it fails; the shared
    // settings would then still point at the deleted folder.
    files.setResourceRoot(oldRoot);
    files.setSearchPaths(oldPaths);

    ASSERT_TRUE(found.ok()) << found.error;
    EXPECT_TRUE(found.root["ok"].asBool());
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("nothing.plist"), std::string::npos);
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error.find("broken.plist"), std::string::npos);
    // One line for the missing file and one for the broken file; the good one logs nothing with
    // this tag.
    EXPECT_EQ(capture.count("[plist]"), 2u);
}

TEST(Value, ConversionsNeverFail) {
    struct Case {
        const char* what;
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Each row lists what one value gives in all four forms. Integers out of range stop at the
    // limit, so 2^40 becomes INT32_MAX, and fractions are cut, so 2.75 becomes 2. Text gives its
    // leading number, 7 for "7 apples", except that "0x10" and "nan" count as 0. YES reads as
    // true, other words as false, and a container gives the same neutral results as null.
    const Case cases[] = {
        {"null", Value(), false, 0, 0.0, ""},
        {"true", Value(true), true, 1, 1.0, "true"},
        {"int", Value(-3), true, -3, -3.0, "-3"},
        {"int64 beyond int", Value(int64_t{1} << 40), true, INT32_MAX, 1099511627776.0, "1099511627776"},
        {"double", Value(2.75), true, 2, 2.75, "2.75"},
        {"huge double", Value(1e300), true, INT32_MAX, 1e300, "1e+300"},
        {"numeric string", Value("12.5"), true, 12, 12.5, "12.5"},
        {"yes", Value("YES"), true, 1, 1.0, "YES"},
        {"word", Value("banana"), false, 0, 0.0, "banana"},
        {"number then text", Value("7 apples"), true, 7, 7.0, "7 apples"},
        {"hex is not read", Value("0x10"), false, 0, 0.0, "0x10"},
        {"nan text", Value("nan"), false, 0, 0.0, "nan"},
        {"array", Value(engine::ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, ContainerAccessOnOtherTypes) {
    // Being const, this selects the read-only accessors, which return empty results and leave the
    // value a string.
    const Value text("x");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text["k"].isNull());

    // Writing through the mutable form turns the value into a container, never into shared state.
    Value a("x");
    // The mutable accessor drops the text and makes the value an empty vector, to which the
    // element is then added.
    a.asValueVector().emplace_back(1);
    Value b(5);
    EXPECT_EQ(a.asValueVector().size(), 1u);
    EXPECT_EQ(a.getType(), Value::Type::VECTOR);
    // The const view keeps b an integer. An empty result shows that the element added to a did not
    // land in a container that other values can see.
    EXPECT_TRUE(std::as_const(b).asValueVector().empty());
    // Here the mutable form replaces the 5 with a map, so the key can be looked up afterwards.
    b.asValueMap().emplace("k", 2);
    EXPECT_EQ(b["k"].asInt(), 2);
}
