/*
 * Builds the plist text for a shape file from the inside out: points join into polygons, polygons
 * into a fixture, fixtures into a body, and bodies into a whole file that writeTestFile() puts on
 * disk. Each step returns plain text, so a caller joins several fixtures or bodies by adding
 * strings before passing them on. Nothing is escaped or checked on the way, so whatever a test
 * passes in lands in the file as it is. Separately, LogLines holds a log capture for as long as it
 * lives and counts matching lines.
 */
#pragma once
// Small shape property lists written by the tests, and a capture of the log lines a load writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace shape_fixtures {

// The log lines written while it lives.
class LogLines {
  public:
    // The number of lines containing every one of the given texts.
    int count(std::initializer_list<std::string> parts) const {
        const std::vector<std::string> all = capture_.lines();
        // A line counts once however often a text occurs in it, and an empty list of texts matches
        // every line.
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& p) { return line.find(p) != std::string::npos; });
        }));
    }
    std::vector<std::string> lines() const { return capture_.lines(); }

  private:
    engine::LogCapture capture_;
};

inline std::string pointString(double x, double y) {
    // std::to_string writes six decimals, so (32, 0) becomes "{32.000000, 0.000000}".
    return "<string>{" + std::to_string(x) + ", " + std::to_string(y) + "}</string>";
}

using Polygon = std::vector<std::pair<double, double>>;

// Keeps the two array levels, polygons and then points, even for a single polygon; an empty list
// gives an empty array under the key.
inline std::string polygonsXml(const std::vector<Polygon>& polygons) {
    std::string xml = "<key>polygons</key><array>";
    for (const Polygon& polygon : polygons) {
        xml += "<array>";
        for (const auto& [x, y] : polygon) xml += pointString(x, y);
        xml += "</array>";
    }
    return xml + "</array>";
}

// A fixture dictionary with every key; `extra` holds the type and geometry.
inline std::string fixtureXml(const std::string& extra, double friction = 0.2, const std::string& id = "",
                              double restitution = 0.0) {
    return "<dict><key>filter_categoryBits</key><integer>1</integer>"
           "<key>filter_maskBits</key><integer>65535</integer>"
           "<key>filter_groupIndex</key><integer>0</integer>"
           "<key>friction</key><real>" +
           std::to_string(friction) +
           "</real>"
           "<key>density</key><real>1</real>"
           "<key>restitution</key><real>" +
           std::to_string(restitution) +
           "</real>"
           "<key>isSensor</key><false/>"
           "<key>id</key><string>" +
           id + "</string>" + extra + "</dict>";
}

inline std::string polygonFixture(const std::vector<Polygon>& polygons, double friction = 0.2,
                                  const std::string& id = "") {
    // Restitution is not passed on, so it stays at the default 0.0; a test that needs another
    // value calls fixtureXml() itself.
    return fixtureXml("<key>fixture_type</key><string>POLYGON</string>" + polygonsXml(polygons), friction,
                      id);
}

inline std::string bodyXml(const std::string& name, const std::string& fixtures,
                           const std::string& anchor = "{0.5, 0.5}") {
    return "<key>" + name + "</key><dict><key>anchorpoint</key><string>" + anchor +
           "</string><key>fixtures</key><array>" + fixtures + "</array></dict>";
}

// `ratio` and `format` are whole elements, tags included, so a test can change the type of the
// value as well as the number.
inline std::string shapeFileXml(const std::string& bodies, const std::string& ratio = "<real>32</real>",
                                const std::string& format = "<integer>1</integer>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>bodies</key><dict>" +
           bodies +
           "</dict>"
           "<key>metadata</key><dict><key>format</key>" +
           format + "<key>ptm_ratio</key>" + ratio +
           "<key>textureFileName</key><string>bat.png</string></dict>"
           "</dict></plist>\n";
}

inline const Polygon SQUARE_32 = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};

// Writes a file into the tests' own folder and returns its absolute path.
inline std::string writeTestFile(const std::string& name, const std::string& text) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "shape_cache_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    // The unnamed stream closes at the end of this statement, so the text is flushed before the
    // path is returned. An earlier file of the same name is overwritten.
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace shape_fixtures
