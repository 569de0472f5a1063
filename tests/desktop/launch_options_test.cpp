// The launcher's command line: every option, and the malformed forms that must be refused.

#include "desktop/launch_options.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchOptions, NoArgumentsGiveTheDefaults) {
    std::string error;
    const auto options = parseLaunchOptions({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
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
    EXPECT_EQ(*options->seed, 18446744073709551615ULL);
    EXPECT_EQ(options->resourceRoot, "/r");
}

TEST(LaunchOptions, MalformedArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},   {"--frames", "ten"}, {"--frames", "-1"},  {"--frames", "12x"},    {"--seed", "-4"},
        {"--data-dir"}, {"--data-dir", ""},  {"--resource-root"}, {"--window-size", "3"}, {"headless"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(parseLaunchOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
