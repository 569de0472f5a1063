// The launcher's command line: every option, and the malformed forms that must be refused; the check
// of the game data that comes before anything opens.

#include "desktop/launch_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/game_data_check.h"

namespace {

namespace fs = std::filesystem;

// Checks the launcher's option parser, its help text and the check of the game data folder through
// what they return. parseLaunchOptions() gives an optional set of options and fills the error
// string when it refuses, so tests look at the optional before its fields. checkGameData() returns
// an empty string for good data and otherwise a message for the first problem it meets. Its test
// builds a folder up step by step, so each stage depends on the files written before it.
TEST(LaunchOptions, NoArgumentsGiveTheDefaults) {
    std::string error;
    const auto options = parseLaunchOptions({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    // The frame limit and the seed are optionals, so leaving them out differs from giving 0.
    EXPECT_FALSE(options->frames);
    EXPECT_FALSE(options->seed);
    EXPECT_TRUE(options->dataDir.empty());
    EXPECT_TRUE(options->resourceRoot.empty());
}

TEST(LaunchOptions, EveryOptionIsRead) {
    std::string error;
    const auto options = parseLaunchOptions({"--headless", "--frames", "600", "--data-dir", "/tmp/x",
                                             "--seed", "18446744073709551615", "--resource-root", "/r"},
                                            error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(*options->frames, 600);
    EXPECT_EQ(options->dataDir, "/tmp/x");
    // This is 2^64 - 1, the largest 64-bit unsigned value, which a signed parse could not hold.
    EXPECT_EQ(*options->seed, 18446744073709551615ULL);
    EXPECT_EQ(options->resourceRoot, "/r");
}

TEST(LaunchOptions, MalformedArgumentsAreRefusedWithAReason) {
    // Covers a missing value, an empty one, text, a negative number, trailing characters, an
    // unknown option, a stray word and two options that contradict each other.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--seed", "-4"},
        {"--data-dir"},
        {"--data-dir", ""},
        {"--resource-root"},
        {"--window-size", "3"},
        {"headless"},
        {"--screenshot", "shot.png", "--frames", "0"},  // stopping after 0 frames leaves none to draw
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(parseLaunchOptions(args, error)) << args[0];
        // The message names what was wrong: the option, or the stray word.
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

TEST(LaunchOptions, HelpVersionAndVerboseAreFlags) {
    std::string error;
    EXPECT_TRUE(parseLaunchOptions({"--help"}, error)->showHelp);
    EXPECT_TRUE(parseLaunchOptions({"-h"}, error)->showHelp);
    EXPECT_TRUE(parseLaunchOptions({"--version"}, error)->showVersion);
    EXPECT_TRUE(parseLaunchOptions({"--headless", "--verbose"}, error)->verbose);
    EXPECT_FALSE(parseLaunchOptions({}, error)->verbose);
    // The help text describes every option.
    const std::string usage = launchUsage();
    // The placeholders N, DIR, S and FILE are part of the searched text, so renaming one in the
    // help breaks this test.
    for (const char* option :
         {"--headless", "--frames N", "--data-dir DIR", "--seed S", "--resource-root DIR",
          "--screenshot FILE", "--verbose", "--version", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option << "\n" << usage;
    }
}

TEST(GameDataCheck, NamesTheFolderAndWhatIsMissing) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("cricket-data-check-" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::string data = (root / "iphonehd").string();
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text; whatever follows it is left open.
    EXPECT_EQ(checkGameData(root.string())
                  .rfind("no game data in " + root.string() + ": the folder iphonehd is missing", 0),
              0u);
    fs::create_directories(data);
    EXPECT_EQ(checkGameData(root.string()).rfind("no game data in " + data + ": manifest.txt is missing", 0),
              0u);
    // The manifest lists five files; the line starting with # must not be counted as one.
    std::ofstream(data + "/manifest.txt")
        << "# comment\nbg.png\nss.plist\nss.png\nfonts/a.ttf\nfonts/b.ttf\n";
    std::ofstream(data + "/bg.png") << "x";
    // With bg.png written, four of the five are missing: three are named in manifest order and the
    // fourth becomes "1 more".
    EXPECT_EQ(checkGameData(root.string())
                  .rfind("the game data in " + data +
                             " is incomplete: ss.plist, ss.png, fonts/a.ttf and 1 more missing",
                         0),
              0u)
        << checkGameData(root.string());
    for (const char* name : {"ss.plist", "ss.png", "fonts/a.ttf", "fonts/b.ttf"}) {
        // Creates the fonts subfolder, since opening an output stream does not create folders. For
        // the other files the folder already exists and the call changes nothing.
        fs::create_directories(fs::path(data + "/" + name).parent_path());
        // A single byte is enough for the images and fonts, but it makes ss.plist malformed for
        // the next check.
        std::ofstream(data + "/" + name) << "x";
    }
    // Every file there, but a property list that does not parse is damaged data.
    EXPECT_EQ(
        checkGameData(root.string())
            .rfind("the game data in " + data + " is damaged: ss.plist cannot be read (malformed XML", 0),
        0u)
        << checkGameData(root.string());
    // An empty dictionary is enough to parse, so the data now passes although ss.png still holds
    // one byte.
    std::ofstream(data + "/ss.plist", std::ios::trunc) << "<plist version=\"1.0\"><dict/></plist>";
    EXPECT_EQ(checkGameData(root.string()), "");
    fs::remove_all(root);
    // The build's own game data passes.
    EXPECT_EQ(checkGameData(CRICKET_RESOURCE_ROOT), "");
}

}  // namespace
