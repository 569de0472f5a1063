// Loading the match's 16 shape files into a shape cache, against parsing the same files with pugixml
// alone. Prints "ratio shapes/pugixml: Y" from the two figures of this run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench_main.h"
#include "engine/plist.h"
#include "physics/gb2_shape_cache.h"

namespace {

// The names drive the synthetic set too: one that starts with "stance" gets five stance bodies,
// and any other must read as letters, number, underscore, number, because syntheticFile takes the
// kind and both picture numbers from it.
const char* const SHAPE_FILES[] = {
    "stance1_2.plist",  "drive1_2.plist",   "drive4_5.plist",   "drive6_7.plist",
    "drive9_10.plist",  "drive11_12.plist", "drive14_15.plist", "drive16_17.plist",
    "drive19_20.plist", "loft1_2.plist",    "loft4_5.plist",    "loft6_7.plist",
    "loft9_10.plist",   "loft11_12.plist",  "loft14_15.plist",  "loft16_17.plist",
};

// One polygon corner as a plist string, with three decimals. The synthetic coordinates stay below
// 110, so a line such as "<string>{88.000, 60.000}</string>" fits well inside the 64 bytes;
// snprintf would cut a longer one short.
std::string point(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "<string>{%.3f, %.3f}</string>", x, y);
    return text;
}

// A body like the bat's: two fixtures of two hexagons each, with every key a shape file carries.
std::string syntheticBody(const std::string& name, int seed) {
    std::string xml = "<key>" + name +
                      "</key><dict><key>anchorpoint</key><string>{0.5, 0.3}</string>"
                      "<key>fixtures</key><array>";
    for (int f = 0; f < 2; ++f) {
        xml +=
            "<dict><key>density</key><real>1</real><key>friction</key><real>0.2</real>"
            "<key>restitution</key><real>0.5</real><key>filter_categoryBits</key><integer>2</integer>"
            "<key>filter_groupIndex</key><integer>-1</integer><key>filter_maskBits</key><integer>4</integer>"
            "<key>isSensor</key><false/><key>id</key><string></string>"
            "<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>";
        for (int p = 0; p < 2; ++p) {
            xml += "<array>";
            // The seed shifts a body sideways by 0 to 6, so neighbouring bodies differ. For seed
            // 9, p = 1 and f = 1 the centre is (40 + 30 + 2, 60 + 25) = (72, 85).
            const double cx = 40.0 + 30.0 * p + seed % 7, cy = 60.0 + 25.0 * f;
            for (int i = 0; i < 6; ++i) {
                // Corners lie 60 degrees apart on an ellipse 12 wide and 20 high from its centre,
                // so the two hexagons of a fixture, 30 apart, do not overlap.
                const double a = i * M_PI / 3.0;
                xml += point(cx + 12.0 * std::cos(a), cy + 20.0 * std::sin(a));
            }
            xml += "</array>";
        }
        xml += "</array></dict>";
    }
    return xml + "</array></dict>";
}

// The body names a file holds: "stance_1".."stance_5", or "<kind>_<p>_<s>" for its two pictures.
std::string syntheticFile(const std::string& file) {
    std::string bodies;
    if (file.rfind("stance", 0) == 0) {
        for (int n = 1; n <= 5; ++n) bodies += syntheticBody("stance_" + std::to_string(n), n);
    } else {
        // "drive14_15.plist" splits into the kind "drive" and the rest "14_15.plist"; sscanf reads
        // 14 and 15 and stops at the dot.
        const std::string kind = file.substr(0, file.find_first_of("0123456789"));
        int first = 0, second = 0;
        std::sscanf(file.c_str() + kind.size(), "%d_%d", &first, &second);
        for (int picture : {first, second}) {
            for (int step = 0; step < 4; ++step) {
                // Four steps for each of two pictures make eight bodies. Picture 14 gives
                // drive_14_0 to drive_14_3 with seeds 56 to 59, so no seed repeats within a file.
                bodies += syntheticBody(kind + "_" + std::to_string(picture) + "_" + std::to_string(step),
                                        picture * 4 + step);
            }
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
           "1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
           "version=\"1.0\"><dict><key>bodies</key><dict>" +
           bodies +
           "</dict><key>metadata</key><dict><key>format</key><integer>1</integer><key>ptm_ratio</"
           "key><real>32</real>"
           "<key>textureFileName</key><string>bat.png</string></dict></dict></plist>\n";
}

// The game's files when the generated data is there, else a comparable synthetic set.
const std::vector<std::string>& shapeFiles() {
    // The static is filled once, on the first call. The benchmarks call shapeFiles() before their
    // timed loops, so checking and writing files is not measured, and they all read the same
    // paths.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        const std::filesystem::path data = std::filesystem::path(CRICKET_RESOURCE_ROOT) / "iphonehd";
        bool complete = true;
        // One absent file is enough to switch the whole set to synthetic data, so a run does not
        // mix real and made-up files.
        for (const char* name : SHAPE_FILES) complete = complete && std::filesystem::exists(data / name);
        std::filesystem::path dir = data;
        if (!complete) {
            dir = std::filesystem::temp_directory_path() / "bench-shapes";
            std::filesystem::create_directories(dir);
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before a benchmark opens the file. A file left by an earlier run is overwritten.
            for (const char* name : SHAPE_FILES) std::ofstream(dir / name) << syntheticFile(name);
        }
        // The notice goes to stderr, which keeps it out of the results on stdout.
        std::fprintf(stderr, "shape files: %s (%s)\n", dir.c_str(), complete ? "game data" : "synthetic");
        for (const char* name : SHAPE_FILES) paths.push_back((dir / name).string());
        return paths;
    }();
    return files;
}

// One iteration loads the whole set, so the figure is for 16 files, not one. The cache is made and
// destroyed inside the loop: both costs are counted, and no iteration starts with a filled cache.
void BM_LoadShapeFiles(benchmark::State& state) {
    const auto& files = shapeFiles();
    for (auto _ : state) {
        gbox2d::GB2ShapeCache cache;
        for (const std::string& file : files) cache.addShapesWithFile(file);
        benchmark::DoNotOptimize(cache.shapeObjects().size());
    }
}
// TimingReporter keeps times in each benchmark's own unit and divides them as they are, so
// benchmarks compared with each other must ask for the same unit.
BENCHMARK(BM_LoadShapeFiles)->Unit(benchmark::kMicrosecond);

// The engine's property-list reader alone: the same files into value trees.
void BM_ReadPlistFiles(benchmark::State& state) {
    const auto& files = shapeFiles();
    for (auto _ : state) {
        // Passing the result on keeps the compiler from dropping the read. The value is not
        // checked, so a file that fails to load does not stop the run.
        for (const std::string& file : files) benchmark::DoNotOptimize(engine::readPlistFile(file).ok());
    }
}
BENCHMARK(BM_ReadPlistFiles)->Unit(benchmark::kMicrosecond);

// The baseline for both ratios below. load_file reads from disk as well as parsing, and the
// document is freed after each file, so reading and freeing are part of the time.
void BM_PugixmlParseShapeFiles(benchmark::State& state) {
    const auto& files = shapeFiles();
    for (auto _ : state) {
        for (const std::string& file : files) {
            pugi::xml_document doc;
            const pugi::xml_parse_result result = doc.load_file(file.c_str());
            benchmark::DoNotOptimize(result.status);
        }
    }
}
BENCHMARK(BM_PugixmlParseShapeFiles)->Unit(benchmark::kMicrosecond);

// The initialiser runs before main. The names are strings and must match the benchmark functions
// above exactly; the second pair is registered only when the first call returns true.
const bool registered = bench::pair("shapes/pugixml", "BM_LoadShapeFiles", "BM_PugixmlParseShapeFiles") &&
                        bench::pair("plist/pugixml", "BM_ReadPlistFiles", "BM_PugixmlParseShapeFiles");

}  // namespace
