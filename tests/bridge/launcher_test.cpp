// build/bin/cricket as a player starts it: with the embedded JVM and its Java side, and without one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct LaunchRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the launcher with `args` and the test's environment plus `extraEnv` ("NAME=value" replaces).
// With `unprivileged`, as root the launcher runs as "nobody", whom file modes bind. A run that lasts
// `timeLimit` seconds (0: no limit) is killed and ends with exit 124.
LaunchRun runLauncher(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                      bool unprivileged = false, int timeLimit = 0) {
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& extra : extraEnv) {
            replaced |= entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
        }
        if (!replaced) {
            envText.push_back(entry);
        }
    }
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    // In a cross build the launcher runs under the build's emulator.
    std::vector<std::string> argText = {CRICKET_LAUNCHER};
    if (const std::string emulator = EMULATOR; !emulator.empty()) argText.insert(argText.begin(), emulator);
    if (unprivileged && geteuid() == 0)
        argText.insert(argText.begin(),
                       {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    if (timeLimit > 0)
        argText.insert(argText.begin(), {"/usr/bin/timeout", "--kill-after=10", std::to_string(timeLimit)});
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argText) argv.push_back(a.data());
    for (auto& e : envText) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int pipeFds[2];
    LaunchRun run;
    if (pipe(pipeFds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
            run.output.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(pipeFds[0]);
    return run;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cricket-launcher-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string dir_;
};

TEST_F(LauncherTest, HeadlessRunStartsTheJvmWhoseJavaSideWritesTheSettings) {
    const LaunchRun run = runLauncher({"--headless", "--frames", "600", "--data-dir", dir_, "--verbose"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The start hook ran because the Java side loaded the library, and the game ran inside the VM.
    EXPECT_EQ(countOf(run.output, "JNI_OnLoad"), 1u) << run.output;
    EXPECT_NE(run.output.find("the game runs inside the Java VM"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("settings written to the store"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no usable Java VM"), std::string::npos) << run.output;

    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(dir_ + "/store.sqlite3"));
    EXPECT_EQ(store.getIntegerForKey("BallsForEasyMode"), 12);
    EXPECT_EQ(store.getIntegerForKey("EnergyRefillSecondsV19"), 90);
    EXPECT_EQ(store.getIntegerForKey("CoinsForFullEnergy"), 200);
    EXPECT_TRUE(store.getBoolForKey("isAdsFirstTimeOff"));
    EXPECT_FALSE(store.getBoolForKey("isLBShowAllTime", true));
    EXPECT_EQ(store.getIntegerForKey("user_session"), 1);
    // The main menu's first-start bonus, written with its flag.
    EXPECT_TRUE(store.getBoolForKey("firsttime"));
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 500);
}

TEST_F(LauncherTest, WithoutAJavaHomeTheGameStillRunsAndSaysSoOnce) {
    const LaunchRun run = runLauncher({"--headless", "--frames", "60", "--data-dir", dir_},
                                      {"JAVA_HOME=/nonexistent-java-home", "PATH=/nonexistent-bin"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(countOf(run.output, "no usable Java VM"), 1u) << run.output;
    EXPECT_EQ(run.output.find("JNI_OnLoad"), std::string::npos) << run.output;

    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(dir_ + "/store.sqlite3"));
    EXPECT_FALSE(store.hasKey("BallsForEasyMode"));
}

// A store the player's account cannot write: the game still shows the player's values, and both the
// game and its Java side say that changes are not kept instead of claiming they were written.
TEST_F(LauncherTest, AStoreThatCannotBeWrittenIsReadAndNoOneClaimsToHaveWrittenIt) {
    const std::string path = dir_ + "/store.sqlite3";
    {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("CurrentCurrencyAmountV19", 4321);
    }
    fs::permissions(path, fs::perms(0444));
    fs::permissions(dir_, fs::perms(0555));
    const LaunchRun run = runLauncher({"--headless", "--frames", "120", "--data-dir", dir_}, {}, true);
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(countOf(run.output, "changes will not be kept"), 1u) << run.output;
    EXPECT_EQ(run.output.find("settings written to the store"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("settings set for this run only"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(path + "-shm"));

    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 4321);
    EXPECT_FALSE(store.hasKey("BallsForEasyMode"));
}

// The Java side's settings and session count, kept in memory by a store that cannot be written, are what
// the game starts from: the store is not opened again after the Java side wrote. A recording, written
// elsewhere, lists the values the game started with.
TEST_F(LauncherTest, InAReadOnlyDataFolderTheJavaSidesSettingsStillReachTheGame) {
    const std::string data = dir_ + "/data";
    fs::create_directories(data);
    {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.open(data + "/store.sqlite3"));
        store.setIntegerForKey("user_session", 6);
    }
    fs::permissions(data + "/store.sqlite3", fs::perms(0444));
    fs::permissions(data, fs::perms(0555));
    fs::permissions(dir_, fs::perms::all);
    const std::string recording = dir_ + "/run.replay";
    const LaunchRun run =
        runLauncher({"--headless", "--frames", "30", "--data-dir", data, "--record", recording}, {}, true);
    fs::permissions(data, fs::perms::all);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("settings set for this run only"), std::string::npos) << run.output;
    std::ifstream file(recording);
    const std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(recorded.find("setting int BallsForEasyMode 12\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("setting int CoinsForSaveMe 100\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("setting int user_session 7\n"), std::string::npos) << recorded;
}

TEST_F(LauncherTest, TheCommandLineAndTheGameDataAreCheckedBeforeAnythingOpens) {
    fs::create_directories(dir_ + "/no-manifest/iphonehd");
    const std::string usage = "Run with --help for more information.";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {{"--help"}, 0, {"Usage: cricket", "--resource-root DIR", "--frames N", "--verbose"}},
        {{"--version"}, 0, {"1."}},
        // A usage error: the option named, then the pointer to --help.
        {{"--window-size", "3"},
         2,
         {"cricket: The following arguments were not expected: ", "--window-size", usage}},
        {{"--frames", "ten"},
         2,
         {"cricket: --frames: needs a whole number of at least 0, not \"ten\"\n" + usage}},
        {{"--seed", "-4"}, 2, {"cricket: --seed: needs a whole number of at least 0, not \"-4\"\n" + usage}},
        // A resource root without the game data: one line naming the folder and what is missing.
        {{"--headless", "--resource-root", dir_},
         2,
         {"cricket: no game data in " + dir_ + ": the folder iphonehd is missing"}},
        {{"--headless", "--resource-root", dir_ + "/no-manifest"},
         2,
         {"cricket: no game data in " + dir_ + "/no-manifest/iphonehd: manifest.txt is missing"}},
    };
    for (const Case& c : cases) {
        const LaunchRun run = runLauncher(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << "\n" << run.output;
        for (const std::string& text : c.said) {
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        }
        // Nothing started: no Java VM, no game.
        EXPECT_EQ(run.output.find("[bridge]"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("[app]"), std::string::npos) << run.output;
    }
}

TEST_F(LauncherTest, ByDefaultAHeadlessRunLogsNoInformationLines) {
    // What was started and what the menu called stay quiet; only --verbose shows them.
    const LaunchRun run = runLauncher({"--headless", "--frames", "60", "--data-dir", dir_});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* quiet : {"[bridge]", "[jni]", "[app]", "[analytics]", "settings written"}) {
        EXPECT_EQ(run.output.find(quiet), std::string::npos) << quiet << "\n" << run.output;
    }
}

// In a window the menu's music reaches SDL_mixer by the phone's way when the VM runs (the library asks
// EngineHost, whose player is the desktop Java side's), and straight from the library without one.
TEST_F(LauncherTest, InAWindowTheSoundGoesThroughTheJavaSidesPlayerWhenTheVmRuns) {
    const std::vector<std::string> window = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool throughJava;
    } cases[] = {
        {"with the VM", window, true},
        {"without a VM",
         {window[0], window[1], "JAVA_HOME=/nonexistent-java-home", "PATH=/nonexistent-bin"},
         false},
    };
    for (const Case& c : cases) {
        const LaunchRun run = runLauncher({"--frames", "60", "--data-dir", dir_, "--verbose"}, c.env);
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_EQ(countOf(run.output, "sound plays through the Java side's player"), c.throughJava ? 1u : 0u)
            << c.name << "\n"
            << run.output;
        EXPECT_EQ(run.output.find("cannot play"), std::string::npos) << c.name << "\n" << run.output;
    }
}

// The game starts the phone's way in every mode: inside the VM the Java side's view, put in the window
// or given a headless surface, calls EngineHost's natives; without one the launcher makes the same
// calls. A frame limit of 0 launches and stops, in the window as headless.
TEST_F(LauncherTest, TheJavaSidesViewStartsTheGameInTheWindowAndHeadless) {
    const std::vector<std::string> window = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const std::vector<std::string> noJava = {"JAVA_HOME=/nonexistent-java-home", "PATH=/nonexistent-bin"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* view;  // what the Java side's view says, or null without a VM
        const char* stopped;
    } cases[] = {
        {"window",
         {"--frames", "30"},
         window,
         "the window's surface drives the game",
         "stopped after 30 frames"},
        {"headless",
         {"--headless", "--frames", "30"},
         {},
         "the headless surface drives the game",
         "stopped after 30 frames"},
        {"window, no frames",
         {"--frames", "0"},
         window,
         "the window's surface drives the game",
         "stopped after 0 frames"},
        {"headless, no frames",
         {"--headless", "--frames", "0"},
         {},
         "the headless surface drives the game",
         "stopped after 0 frames"},
        {"window without a VM",
         {"--frames", "30"},
         {window[0], window[1], noJava[0], noJava[1]},
         nullptr,
         "stopped after 30 frames"},
        {"headless without a VM", {"--headless", "--frames", "0"}, noJava, nullptr, "stopped after 0 frames"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir_, "--verbose"});
        const LaunchRun run = runLauncher(args, c.env, false, 120);
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_EQ(countOf(run.output, c.stopped), 1u) << c.name << "\n" << run.output;
        if (c.view != nullptr) {
            EXPECT_EQ(countOf(run.output, c.view), 1u) << c.name << "\n" << run.output;
        } else {
            EXPECT_EQ(run.output.find("drives the game"), std::string::npos) << c.name << "\n" << run.output;
            EXPECT_EQ(countOf(run.output, "no usable Java VM"), 1u) << c.name << "\n" << run.output;
        }
        EXPECT_NE(run.output.find("scene created main menu"), std::string::npos) << c.name << "\n"
                                                                                 << run.output;
    }
}

}  // namespace
