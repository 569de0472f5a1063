// The sweep cache: a file is used only for the game it was made for and only as it was written; a
// damaged, edited or foreign file reads as nothing (so the sweep is measured again).

#include "sweep_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Eight rows with the drive before the loft in each give 16 series, so a series sits at row * 2,
// plus 1 for the loft. The runs of the middle point (1 or 6) tell the two shots apart after a
// round trip.
std::vector<autoplay::SweepSeries> smallSweep() {
    std::vector<autoplay::SweepSeries> sweep;
    for (int row = 0; row < 8; ++row) {
        for (bool drive : {true, false}) {
            autoplay::SweepSeries s;
            s.row = row;
            s.drive = drive;
            s.results = {{0, "wicket", 0}, {5, "runs", drive ? 1 : 6}, {10, "miss", 0}};
            sweep.push_back(s);
        }
    }
    return sweep;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next load or gameKey reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class SweepCacheFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = ::testing::TempDir() + "sweep-cache-" + std::to_string(getpid());
        std::filesystem::remove_all(dir_);
        // Nothing creates "sub" here, so a store that succeeds has made the missing folders
        // itself.
        path_ = dir_ + "/sub/sweep-k.json";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
    std::string path_;
};

TEST_F(SweepCacheFile, ASweepStoredForAKeyReadsBackWhole) {
    ASSERT_TRUE(autoplay::SweepCache::store(path_, "k1", smallSweep()));
    const auto loaded = autoplay::SweepCache::load(path_, "k1");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 16u);
    // Index 3 is row 1's loft (1 * 2 + 1), which is why its second point must carry 6 runs.
    EXPECT_EQ((*loaded)[3].row, 1);
    EXPECT_FALSE((*loaded)[3].drive);
    EXPECT_EQ((*loaded)[3].results[1].outcome, "runs");
    EXPECT_EQ((*loaded)[3].results[1].runs, 6);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "/sub"), {}), 1);
}

TEST_F(SweepCacheFile, AnythingButTheFileWrittenForThisKeyIsNotTrusted) {
    ASSERT_TRUE(autoplay::SweepCache::store(path_, "k1", smallSweep()));
    const std::string good = readFile(path_);
    EXPECT_FALSE(autoplay::SweepCache::load(path_, "k2").has_value()) << "another game's key";
    EXPECT_FALSE(autoplay::SweepCache::load(dir_ + "/none.json", "k1").has_value()) << "no file";
    struct Case {
        const char* what;
        std::string text;
    };
    std::string edited = good;
    // Both words take 6 characters with their quotes, so the file keeps its length and a size
    // check alone would not notice the edit. Had the text no "runs", replace would throw instead
    // of leaving the case unedited.
    edited.replace(edited.find("\"runs\""), 6, "\"miss\"");  // still well-formed, still a whole sweep
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"edited after it was written", edited},
        {"not JSON", "sweep"},
    };
    for (const Case& c : cases) {
        writeFile(path_, c.text);
        EXPECT_FALSE(autoplay::SweepCache::load(path_, "k1").has_value()) << c.what;
    }
    // A sweep that misses a row is no sweep.
    std::vector<autoplay::SweepSeries> partial = smallSweep();
    partial.pop_back();
    // Storing 15 series succeeds, and the key and the text are intact, so only the check for a
    // whole sweep on loading can refuse this file.
    ASSERT_TRUE(autoplay::SweepCache::store(path_, "k1", partial));
    EXPECT_FALSE(autoplay::SweepCache::load(path_, "k1").has_value());
}

TEST_F(SweepCacheFile, TheKeyChangesWithAnyFileOfTheGameData) {
    const std::filesystem::path data = std::filesystem::path(dir_) / "iphonehd";
    std::filesystem::create_directories(data);
    EXPECT_EQ(autoplay::SweepCache::gameKey(dir_), "") << "no manifest";
    writeFile((data / "manifest.txt").string(), "# the game data\nball.png\nbat.plist\n");
    writeFile((data / "ball.png").string(), "19 px");
    writeFile((data / "bat.plist").string(), "shapes");
    const std::string key = autoplay::SweepCache::gameKey(dir_);
    ASSERT_EQ(key.size(), 16u);
    EXPECT_EQ(autoplay::SweepCache::gameKey(dir_), key);
    // The new text is as long as the old one, so a key built from names and sizes alone would stay
    // the same.
    writeFile((data / "ball.png").string(), "20 px");
    EXPECT_NE(autoplay::SweepCache::gameKey(dir_), key);
    // The manifest still lists bat.plist, so the key has to come back empty rather than cover just
    // the files that are left.
    std::filesystem::remove(data / "bat.plist");
    EXPECT_EQ(autoplay::SweepCache::gameKey(dir_), "") << "a listed file is missing";
}

}  // namespace
