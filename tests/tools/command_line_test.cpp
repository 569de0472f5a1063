// The tools' command lines as a developer types them: help, usage errors and the output they promise.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string all;  // standard output, then standard error
};

// The emulator that runs this build's programs in a cross build (empty in a native one).
const std::string emulator = EMULATOR;

// The bot that records the innings the game replays and that spreads a balance run over eight jobs: in
// a cross build the build machine's own, so a replay there shows that an innings ends alike on both
// processors (and qemu's user mode aborts when a process with a live thread forks workers that start
// threads, so this build's bot could take one job only).
#ifdef NATIVE_AUTOPLAY
const std::string recordingBot = NATIVE_AUTOPLAY;
const bool recordingBotIsNative = true;
#else
const std::string recordingBot = AUTOPLAY;
const bool recordingBotIsNative = false;
#endif

// Runs `program` with `args` (plain words, no shell quoting needed); standard error goes to a file of
// this process's own, since ctest runs the cases of this program side by side. A program of this build
// goes through the emulator of a cross build; a `native` one runs as it is.
// `env`: "NAME=value" words set for the program alone.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args, bool native = false,
                const std::string& env = "") {
    const std::string errFile = ::testing::TempDir() + "tool-stderr-" + std::to_string(getpid()) + ".txt";
    std::string command =
        (env.empty() ? "" : env + " ") + (native || emulator.empty() ? "" : emulator + " ") + program;
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " 2>" + errFile;
    ToolRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.all = run.out;
    if (FILE* err = std::fopen(errFile.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;) run.all.append(buffer, n);
        std::fclose(err);
    }
    std::remove(errFile.c_str());
    return run;
}

TEST(ToolCommandLines, HelpExitsZeroAndUsageErrorsExitTwoNamingTheProblem) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {AUTOPLAY,
         {"--help"},
         0,
         {"Usage: autoplay", "--mode endless|challenge [N]", "--challenge N", "--innings K", "--seed S",
          "--noise MS", "--policy safe|goal|greedy", "--settings FILE", "--json", "--sweep", "--challenges",
          "--progress", "--minutes M", "--videos N", "--extra-wicket", "--jobs N", "--plot FILE.png",
          "--record FILE", "--verbose"}},
        {AUTOPLAY, {"--version"}, 0, {"1."}},
        {AUTOPLAY, {"--bogus"}, 2, {"autoplay: The following argument was not expected: --bogus"}},
        {AUTOPLAY, {"--innings", "0"}, 2, {"autoplay: --innings: "}},
        {AUTOPLAY, {"--innings", "many"}, 2, {"autoplay: --innings: "}},
        {AUTOPLAY, {"--noise", "1001"}, 2, {"autoplay: --noise: "}},
        {AUTOPLAY, {"--seed", "-1"}, 2, {"autoplay: --seed: needs a whole number"}},
        {AUTOPLAY, {"--challenge", "0"}, 2, {"autoplay: --challenge: "}},
        {AUTOPLAY,
         {"--mode", "challenge", "26"},
         2,
         {"autoplay: --mode: challenge number 26 is not in 1 to 25"}},
        {AUTOPLAY, {"--mode", "fast"}, 2, {"autoplay: --mode: "}},
        {AUTOPLAY, {"--sweep", "--challenges"}, 2, {"autoplay: --sweep excludes --challenges"}},
        {AUTOPLAY, {"--challenges", "--jobs", "0"}, 2, {"autoplay: --jobs: "}},
        {AUTOPLAY, {"--jobs", "2"}, 2, {"autoplay: --jobs: needs --challenges or --progress"}},
        {AUTOPLAY, {"--plot", "a.png"}, 2, {"autoplay: --plot: needs --challenges or --progress"}},
        {AUTOPLAY, {"--policy", "bold"}, 2, {"autoplay: --policy: "}},
        {AUTOPLAY, {"--minutes", "20"}, 2, {"autoplay: --minutes requires --progress"}},
        {AUTOPLAY, {"--progress", "--challenges"}, 2, {"autoplay: --challenges excludes --progress"}},
        {AUTOPLAY, {"--settings", "/no/such/settings.properties"}, 2, {"autoplay: --settings: "}},
        {AUTOPLAY, {"--noise", "10", "30"}, 2, {"autoplay: --noise: several levels need --challenges"}},
        {AUTOPLAY,
         {"--record", "r.replay", "--innings", "2"},
         2,
         {"autoplay: --record: a replay holds one innings (--innings 1)"}},
        {AUTOPLAY, {"--record", "r.replay", "--save-me"}, 2, {"autoplay: --save-me excludes --record"}},
        {SHAPES, {"--help"}, 0, {"Usage: shapes", "FILE"}},
        {SHAPES, {}, 2, {"shapes: FILE is required"}},
        {SHAPES, {"--json", "a.plist"}, 2, {"shapes: The following argument was not expected: --json"}},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.program, c.args);
        const std::string shown = std::string(c.program) + (c.args.empty() ? "" : " " + c.args[0]);
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << "\n" << run.all;
        for (const std::string& text : c.said)
            EXPECT_NE(run.all.find(text), std::string::npos) << text << "\n" << run.all;
        // Help goes to standard output; errors to standard error, with the pointer to --help.
        if (c.exitCode == 0) {
            EXPECT_FALSE(run.out.empty()) << shown;
        } else {
            EXPECT_TRUE(run.out.empty()) << shown << "\n" << run.out;
            EXPECT_NE(run.all.find("Run with --help for more information."), std::string::npos) << run.all;
        }
    }
}

TEST(ToolCommandLines, ChallengesAreNumberedAsThePlayerSeesThem) {
    const ToolRun json = runTool(AUTOPLAY, {"--mode", "challenge", "1", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.all;
    const nlohmann::json innings = nlohmann::json::parse(json.out);
    EXPECT_EQ(innings["index"], 0);
    EXPECT_EQ(innings["challenge"], 1);
    EXPECT_EQ(innings["result"], "won");

    const ToolRun text = runTool(AUTOPLAY, {"--mode", "challenge", "1"});
    ASSERT_EQ(text.exitCode, 0) << text.all;
    EXPECT_NE(text.out.find("(goal met: SCORE 10 RUNS)\nchallenge 1 won 1 of 1\n"), std::string::npos)
        << text.out;
}

TEST(ToolCommandLines, ABalanceRunReportsTheSameForAnyNumberOfJobsAndDrawsThePlot) {
    const std::string png = ::testing::TempDir() + "balance-" + std::to_string(getpid()) + ".png";
    std::remove(png.c_str());
    // Sloppy touches keep the innings short; the two runs spell the levels both ways.
    const bool spreadHere = emulator.empty() || recordingBotIsNative;
    const ToolRun one = runTool(
        AUTOPLAY, {"--challenges", "--innings", "1", "--seed", "4", "--noise", "60,90", "--jobs", "1"});
    const ToolRun eight = runTool(recordingBot,
                                  {"--challenges", "--innings", "1", "--seed", "4", "--noise", "60", "90",
                                   "--jobs", spreadHere ? "8" : "1", "--plot", png},
                                  recordingBotIsNative);
    ASSERT_EQ(one.exitCode, 0) << one.all;
    ASSERT_EQ(eight.exitCode, 0) << eight.all;
    EXPECT_EQ(one.out, eight.out);
    // One block per noise level, each naming all 25 challenges.
    EXPECT_EQ(one.out.rfind("noise 60 ms\nchallenge  1  SCORE 10 RUNS", 0), 0u) << one.out;
    EXPECT_NE(one.out.find("noise 90 ms\nchallenge  1  "), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("challenge 25  MAKE 500 RUNS"), std::string::npos) << one.out;

    FILE* file = std::fopen(png.c_str(), "rb");
    ASSERT_NE(file, nullptr) << eight.all;
    unsigned char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
    std::fclose(file);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Two runs started together on an empty sweep cache: one measures the sweep and keeps it, the other
// waits for it and reads what it kept; both print the same sweep.
TEST(ToolCommandLines, TwoRunsStartedTogetherMeasureTheSweepOnce) {
    const std::string dir = ::testing::TempDir() + "sweep-together-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string bot = (emulator.empty() ? "" : emulator + " ") + AUTOPLAY;
    std::string script = "export XDG_CACHE_HOME=" + dir + "/cache; ";
    for (const char* run : {"a", "b"}) {
        script += bot + " --sweep --verbose >" + dir + "/" + run + ".out 2>" + dir + "/" + run + ".err & " +
                  run + "=$!; ";
    }
    script += "wait $a && wait $b";
    const ToolRun both = runTool("/bin/sh", {"-c", script}, true);
    ASSERT_EQ(both.exitCode, 0) << both.all << readFile(dir + "/a.err") << readFile(dir + "/b.err");
    const std::string sweep = readFile(dir + "/a.out");
    EXPECT_EQ(nlohmann::json::parse(sweep)["sweep"].size(), 16u);  // every row, both shots
    EXPECT_EQ(readFile(dir + "/b.out"), sweep);
    const std::string said = readFile(dir + "/a.err") + readFile(dir + "/b.err");
    size_t reads = 0;
    for (size_t at = 0; (at = said.find("the sweep comes from ", at)) != std::string::npos; ++at) ++reads;
    EXPECT_EQ(reads, 1u) << said;
    std::filesystem::remove_all(dir);
}

// A bot innings for the game to replay: its name, what it shows (free play or a challenge's result,
// and " out" when it ended by a wicket) and the bot's arguments.
struct BotInnings {
    const char* name;
    const char* kind;
    std::vector<std::string> args;
};

// Bot innings of free play and of challenges, won and lost (to a wicket, by a sloppy player).
const BotInnings botInnings[] = {
    {"FreePlayToTheBallLimit", "free play", {"--seed", "1"}},
    {"FreePlayOutToTheSecondBall", "free play out", {"--seed", "3", "--noise", "250"}},
    // Free play at ladder position 2: fewer rows bowled.
    {"FreePlayAtLadderPositionTwo", "free play", {"--challenge", "2", "--seed", "3"}},
    {"ChallengeOneWon", "won", {"--mode", "challenge", "1", "--seed", "2"}},
    {"ChallengeFiveLostToAWicket", "lost out", {"--mode", "challenge", "5", "--seed", "6", "--noise", "200"}},
    {"ChallengeTwelveWon", "won", {"--mode", "challenge", "12", "--seed", "5"}},
    {"ChallengeTwentyWon", "won", {"--mode", "challenge", "20", "--seed", "9", "--noise", "30"}},
    // A ball takes the stumps before a late touch: no shot played.
    {"FreePlayBowledBeforeALateTouch", "free play out", {"--seed", "33", "--noise", "200"}},
};

// A bot innings recorded by autoplay and replayed by the game, headless: the game prints the line the
// bot printed, byte for byte, in free play and in challenges with their goal verdicts (won, lost, a
// wicket). In a cross build the build machine's bot records and this processor replays. Each innings
// is a case of its own, so they run side by side.
class ABotInningsReplayedByTheGame : public ::testing::TestWithParam<BotInnings> {
  protected:
    // The recording bot's sweep, measured here once (or read back, as a case before this one kept it)
    // for every innings to read: the cache is $XDG_CACHE_HOME's, which ctest points at the build's own.
    static void SetUpTestSuite() {
        if (recordingBotIsNative && access(recordingBot.c_str(), X_OK) != 0) return;  // the case says so
        const ToolRun sweep = runTool(recordingBot, {"--sweep"}, recordingBotIsNative);
        ASSERT_EQ(sweep.exitCode, 0) << sweep.all;
    }
};

TEST_P(ABotInningsReplayedByTheGame, PrintsTheBotsLine) {
    if (recordingBotIsNative) {
        ASSERT_EQ(access(recordingBot.c_str(), X_OK), 0)
            << recordingBot << " is missing: build the machine's own (default) preset first";
    }
    const BotInnings& innings = GetParam();
    const std::string file = ::testing::TempDir() + "innings-" + std::to_string(getpid()) + ".replay";
    std::vector<std::string> args = innings.args;
    args.insert(args.end(), {"--json", "--record", file, "--verbose"});
    const ToolRun bot = runTool(recordingBot, args, recordingBotIsNative);
    ASSERT_EQ(bot.exitCode, 0) << bot.all;
    ASSERT_FALSE(bot.out.empty());
    // The recording reads the sweep measured before it: one sweep for all the innings.
    EXPECT_NE(bot.all.find("the sweep comes from "), std::string::npos) << bot.all;
    EXPECT_EQ(readFile(file).rfind("cricket-replay 1\n", 0), 0u);
    const ToolRun replay = runTool(CRICKET, {"--headless", "--replay", file});
    std::remove(file.c_str());
    EXPECT_EQ(replay.exitCode, 0) << replay.all;
    EXPECT_EQ(replay.out, bot.out);
    // The table keeps its spread: free play, won and lost challenges, and innings ended by a wicket.
    const nlohmann::json line = nlohmann::json::parse(bot.out);
    EXPECT_EQ(line.value("result", "free play") + (line["wickets"] == 0 ? "" : " out"), innings.kind);
}

INSTANTIATE_TEST_SUITE_P(Replays, ABotInningsReplayedByTheGame, ::testing::ValuesIn(botInnings),
                         [](const ::testing::TestParamInfo<BotInnings>& info) { return info.param.name; });

// A replay of another version or a damaged one is refused before the game starts: exit 2 and a line
// naming the file, the line and what is wrong.
TEST(Replays, AWrongVersionOrDamagedReplayIsRefusedWithExitTwo) {
    const std::string file = ::testing::TempDir() + "bad-" + std::to_string(getpid()) + ".replay";
    const ToolRun bot = runTool(AUTOPLAY, {"--mode", "challenge", "1", "--record", file});
    ASSERT_EQ(bot.exitCode, 0) << bot.all;
    const std::string good = readFile(file);
    const size_t end = good.rfind("end ");
    ASSERT_NE(end, std::string::npos);
    const size_t input = good.find("\ninput ");
    ASSERT_NE(input, std::string::npos);
    struct Case {
        std::string text;
        std::string said;
    };
    const Case cases[] = {
        {"cricket-replay 2" + good.substr(good.find('\n')),
         "line 1: replay version 2 is not supported (this game plays version 1)"},
        {good.substr(0, end), "the replay is cut short (no \"end\" line)"},
        {good.substr(0, input + 1) + "input 12 touch-began 0 nan 200\n" + good.substr(input + 1),
         "a bad touch"},
        {"", "an empty file"},
        {"PNG\n", "line 1: not a replay of this game"},
        {replaced(good, "scene challenge 1\n", "scene challenge 26\n"),
         "line 4: the replay starts in \"challenge 26\", not a scene this game starts"},
        {replaced(good, "scene challenge 1\n", "scene somewhere\n"),
         "line 4: the replay starts in \"somewhere\""},
        {replaced(good, "scene challenge 1\n", ""), "the replay has no \"scene\" line"},
        {replaced(good, good.substr(end), "end 18446744073709551615\n"), "more than the 5184000 (a day)"},
    };
    for (const Case& c : cases) {
        writeFile(file, c.text);
        const ToolRun run = runTool(CRICKET, {"--headless", "--replay", file});
        EXPECT_EQ(run.exitCode, 2) << c.said << "\n" << run.all;
        EXPECT_EQ(run.all.find("Sanitizer"), std::string::npos) << run.all;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.all.find("cricket: " + file + ": line "), std::string::npos) << run.all;
        EXPECT_NE(run.all.find(c.said), std::string::npos) << run.all;
    }
    // The same replay saved with Windows line ends and a tab in its scene line plays as recorded.
    std::string crlf;
    for (char c : replaced(good, "scene challenge 1\n", "scene\tchallenge 1\n"))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeFile(file, good);
    const ToolRun asRecorded = runTool(CRICKET, {"--headless", "--replay", file});
    writeFile(file, crlf);
    const ToolRun played = runTool(CRICKET, {"--headless", "--replay", file});
    EXPECT_EQ(played.exitCode, 0) << played.all;
    EXPECT_FALSE(played.out.empty());
    EXPECT_EQ(played.out, asRecorded.out);
    std::remove(file.c_str());
}

// A replay in the window plays at real speed and steps every recorded frame, in the background too: one
// with a recorded switch to the background and back ends at its recorded end with the headless
// replay's record.
TEST(Replays, AWindowedReplayWithABackgroundSwitchEndsWithTheHeadlessRecord) {
    if (!emulator.empty()) GTEST_SKIP() << "real-speed windowed play is the machine's own build's";
    const std::string file = ::testing::TempDir() + "windowed-" + std::to_string(getpid()) + ".replay";
    const ToolRun bot = runTool(AUTOPLAY, {"--mode", "challenge", "1", "--seed", "2", "--record", file});
    ASSERT_EQ(bot.exitCode, 0) << bot.all;
    // The innings' first 600 frames, with the player away between frames 330 and 390.
    constexpr unsigned long long END = 600;
    std::istringstream recorded(readFile(file));
    struct Switch {
        unsigned long long frame;
        const char* line;
        bool written;
    } switches[] = {{330, "input 330 background\n", false}, {390, "input 390 foreground\n", false}};
    std::string text;
    for (std::string line; std::getline(recorded, line);) {
        unsigned long long frame = 0;
        if (std::sscanf(line.c_str(), "input %llu", &frame) == 1) {
            for (Switch& s : switches) {
                if (frame < s.frame || s.written) continue;
                text += s.line;
                s.written = true;
            }
            if (frame < END) text += line + "\n";
        } else if (line.rfind("end ", 0) != 0) {
            text += line + "\n";
        }
    }
    ASSERT_TRUE(switches[1].written) << "the recorded innings is shorter than 390 frames";
    writeFile(file, text + "end " + std::to_string(END) + "\n");
    const ToolRun headless = runTool(CRICKET, {"--headless", "--replay", file});
    ASSERT_EQ(headless.exitCode, 0) << headless.all;
    EXPECT_NE(headless.out.find("\"balls\""), std::string::npos) << headless.out;
    // The software GL driver keeps allocations the sanitizer build's leak check would count (the game's
    // own leaks are game_without_java_leak_check's).
    const ToolRun windowed = runTool(
        CRICKET, {"--replay", file}, false,
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 timeout -k 10 120");
    EXPECT_EQ(windowed.exitCode, 0) << "a windowed replay that never ends is killed by the time limit\n"
                                    << windowed.all;
    EXPECT_EQ(windowed.out, headless.out);
    std::remove(file.c_str());
}

// A shape file cut short is refused before the game starts, like a missing file: exit 2 and its name.
TEST(ToolCommandLines, TheGameRefusesDamagedGameDataAtStart) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / ("data-" + std::to_string(getpid()));
    const fs::path data = root / "iphonehd";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(fs::path(CRICKET_RESOURCE_ROOT) / "iphonehd"))
        fs::create_symlink(entry.path(), data / entry.path().filename());
    const std::string shapes = readFile((data / "drive1_2.plist").string());
    struct Case {
        std::string text;
        std::string said;
    };
    const Case cases[] = {
        {shapes.substr(0, shapes.size() / 2), "is damaged: drive1_2.plist cannot be read"},
        {"<plist version=\"1.0\"><dict><key>bodies</key><dict/></dict></plist>",
         "is damaged: drive1_2.plist holds no usable shapes"},
    };
    for (const Case& c : cases) {
        fs::remove(data / "drive1_2.plist");
        writeFile((data / "drive1_2.plist").string(), c.text);
        const ToolRun run =
            runTool(CRICKET, {"--headless", "--frames", "1", "--resource-root", root.string()});
        EXPECT_EQ(run.exitCode, 2) << run.all;
        EXPECT_NE(run.all.find(c.said), std::string::npos) << run.all;
    }
    fs::remove_all(root);
}

TEST(ToolCommandLines, ShapesPrintsAJsonDocumentOfTheFiles) {
    const std::string data = std::string(CRICKET_RESOURCE_ROOT) + "/iphonehd/";
    const ToolRun run = runTool(SHAPES, {data + "stance1_2.plist", data + "drive1_2.plist"});
    ASSERT_EQ(run.exitCode, 0) << run.all;
    const nlohmann::json shapes = nlohmann::json::parse(run.out);
    EXPECT_GT(shapes["ptmRatio"].get<double>(), 0.0);
    ASSERT_FALSE(shapes["bodies"].empty());
    EXPECT_FALSE(shapes["bodies"][0]["fixtures"].empty());
    // A file that cannot be loaded: exit 1, and the JSON still shows the others.
    const ToolRun missing = runTool(SHAPES, {data + "stance1_2.plist", data + "no-such-file.plist"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(nlohmann::json::parse(missing.out)["bodies"].empty());
}

}  // namespace
