// Replays: the file keeps a run's start and inputs exactly, refuses what it cannot trust, and the
// recorder and player carry input through the event dispatcher frame for frame.

#include "engine/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/scene.h"
#include "headless/headless_platform.h"
#include "temp_dir.h"

namespace {

using engine::Replay;
using engine::ReplayInput;
using Kind = engine::ReplayInput::Kind;

Replay sample() {
    Replay replay;
    replay.seed = 42;
    replay.clockStart = 1766500000;
    replay.scene = "challenge 5";
    replay.settings = {{"int", "BallsForEasyMode", "12"},
                       {"bool", "IncentOn", "true"},
                       {"string", "Target", "ps with spaces"}};
    // Frames rise from entry to entry, as the reader demands. 200.25 has an exact binary form, and
    // the entries without an id or position also show that the defaults come back unchanged.
    replay.inputs = {{120, Kind::TOUCH_BEGAN, 0, 560.0f, 200.25f},
                     {121, Kind::TOUCH_ENDED, 0, 560.0f, 200.25f},
                     {300, Kind::BACKGROUND},
                     {360, Kind::FOREGROUND},
                     {400, Kind::KEY_RELEASED, 1}};
    // The run goes on long after the last input at frame 400, so its length has to be stored on
    // its own and cannot be taken from the inputs.
    replay.frames = 3600;
    return replay;
}

TEST(Replay, AFileKeepsTheStartAndEveryInputExactly) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(engine::writeReplay(sample(), dir.file("run.replay"), error)) << error;
    Replay read;
    ASSERT_TRUE(engine::readReplay(dir.file("run.replay"), read, error)) << error;
    const Replay expected = sample();
    EXPECT_EQ(read.seed, expected.seed);
    EXPECT_EQ(read.clockStart, expected.clockStart);
    EXPECT_EQ(read.scene, expected.scene);
    // The sizes are asserted before the loop, since indexing a shorter list would run past its
    // end.
    ASSERT_EQ(read.settings.size(), expected.settings.size());
    for (size_t i = 0; i < read.settings.size(); ++i) {
        EXPECT_EQ(read.settings[i].type, expected.settings[i].type);
        EXPECT_EQ(read.settings[i].key, expected.settings[i].key);
        EXPECT_EQ(read.settings[i].value, expected.settings[i].value);
    }
    ASSERT_EQ(read.inputs.size(), expected.inputs.size());
    for (size_t i = 0; i < read.inputs.size(); ++i) {
        EXPECT_EQ(read.inputs[i].frame, expected.inputs[i].frame);
        EXPECT_EQ(read.inputs[i].kind, expected.inputs[i].kind);
        EXPECT_EQ(read.inputs[i].id, expected.inputs[i].id);
        // Positions are compared exactly, not within a tolerance: a rounded coordinate could make
        // a replayed touch land differently.
        EXPECT_EQ(read.inputs[i].x, expected.inputs[i].x);
        EXPECT_EQ(read.inputs[i].y, expected.inputs[i].y);
    }
    EXPECT_EQ(read.frames, 3600u);
}

TEST(Replay, AnotherVersionOrADamagedFileIsRefusedWithWhatIsWrong) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(engine::writeReplay(sample(), dir.file("good.replay"), error));
    std::ifstream in(dir.file("good.replay"));
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Changes the first match in a fresh copy of the good text. If the snippet is not there, find
    // returns npos and replace throws, so a case that no longer fits the sample fails loudly
    // rather than testing an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"newer version", replaced("cricket-replay 1", "cricket-replay 2"),
         "line 1: replay version 2 is not supported"},
        {"not a replay", "PNG\n", "line 1: not a replay of this game"},
        {"empty", "", "an empty file"},
        {"cut short", good.substr(0, good.find("input 300")), "cut short"},
        {"bad frame", replaced("input 121", "input 12x"), "bad frame number"},
        {"frames backwards", replaced("input 300", "input 100"), "out of frame order"},
        {"unknown input", replaced("touch-ended", "touch-twisted"), "unknown input \"touch-twisted\""},
        {"not finite", replaced("560 200.25\ninput 121", "nan 200.25\ninput 121"), "bad touch"},
        {"missing value", replaced("key-released 1", "key-released"), "needs 1 values"},
        {"after the end", good + "input 4000 background\n", "text after the end"},
        {"stray line", replaced("seed 42", "seed forty-two"), "line 2: not a replay record"},
        {"bad setting", replaced("int BallsForEasyMode 12", "int BallsForEasyMode many"), "bad int setting"},
        {"no seed", replaced("seed 42\n", ""), "line 12: the replay has no \"seed\" line"},
        {"no clock", replaced("clock 1766500000\n", ""), "the replay has no \"clock\" line"},
        {"no scene", replaced("scene challenge 5\n", ""), "the replay has no \"scene\" line"},
        {"two seeds", replaced("seed 42\n", "seed 42\nseed 43\n"), "line 3: a second \"seed\" line"},
        {"endless", replaced("end 3600", "end 18446744073709551615"), "more than the 5184000 (a day)"},
        {"frame past a day", replaced("input 400", "input 5184001"), "a bad frame number"},
        {"clock past 9999", replaced("clock 1766500000", "clock 9223372036854775807"), "not a time"},
        {"terminal escape", replaced("seed 42", "seed \x1b[2J"),
         "line 2: a control character in \"seed \\x1b[2J\""},
        {"echo escaped",
         replaced("seed 42",
                  "se\xc3\xa9"
                  "d 42"),
         "not a replay record: \"se\\xc3\\xa9d 42\""},
        {"carriage return inside", replaced("seed 42", "seed\r42"), "a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is destroyed at the end of this statement, which writes the text
        // out and closes the file before it is read.
        std::ofstream(dir.file("bad.replay"), std::ios::trunc) << c.text;
        // Starting from a filled replay shows that a refused read clears what the caller passed
        // in, so no old inputs can be played by mistake.
        Replay read = sample();
        EXPECT_FALSE(engine::readReplay(dir.file("bad.replay"), read, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(read.inputs.empty());
    }
    Replay none;
    EXPECT_FALSE(engine::readReplay(dir.file("absent.replay"), none, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    // A file that never ends is read only up to the bound, then refused.
    EXPECT_FALSE(engine::readReplay("/dev/zero", none, error));
    EXPECT_NE(error.find("/dev/zero: line 1: the file goes on past 16777216 bytes"), std::string::npos)
        << error;
}

TEST(Replay, WindowsLineEndsAndTabsReadAsTheSameReplay) {
    std::string text, error;
    ASSERT_TRUE(engine::formatReplay(sample(), text, error)) << error;
    std::string crlf;
    // Puts a carriage return before each line feed. Only this position is accepted; one inside a
    // line is refused, as the damaged-file cases show.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string tabs = text;
    // The counts are the lengths of the searched texts, 17 and 21 characters, so just the
    // separators change.
    tabs.replace(tabs.find("scene challenge 5"), 17, "scene\tchallenge\t5");
    tabs.replace(tabs.find("input 120 touch-began"), 21, "input\t120\ttouch-began");
    for (const std::string& variant : {crlf, tabs}) {
        Replay read;
        ASSERT_TRUE(engine::parseReplay(variant, "run.replay", read, error)) << error;
        std::string again;
        ASSERT_TRUE(engine::formatReplay(read, again, error));
        // Formatting the parsed replay again must give the original text, which compares all the
        // fields at once and shows that the variant spelling is not carried along.
        EXPECT_EQ(again, text);
    }
}

TEST(Replay, TheInstalledSceneCheckRefusesWithTheLine) {
    std::string text, error;
    ASSERT_TRUE(engine::formatReplay(sample(), text, error));
    // The check returns an empty string to accept a scene, or the reason for refusing it, which
    // the parser puts behind the name and the line.
    engine::setReplaySceneCheck([](const std::string& scene) {
        return scene == "challenge 5" ? std::string() : std::string("no such scene");
    });
    Replay read;
    EXPECT_TRUE(engine::parseReplay(text, "run.replay", read, error)) << error;
    text.replace(text.find("challenge 5"), 11, "challenge 26");
    EXPECT_FALSE(engine::parseReplay(text, "run.replay", read, error));
    EXPECT_EQ(error, "run.replay: line 4: no such scene");
    // The check is installed for the whole process, so it is removed here; otherwise later tests
    // would parse under it.
    engine::setReplaySceneCheck(nullptr);
}

// A touch listener that notes the frame each touch reaches it in.
class TouchFrames {
  public:
    // Both callbacks capture this object and write to its list, so no touch may be dispatched once
    // it is gone.
    TouchFrames() {
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            // Entries look like "began 13 100.000000" and "ended 14". The replay test splits them
            // at the spaces, so the format must change in both places together.
            seen.push_back("began " + std::to_string(frame()) + " " + std::to_string(touch->getLocation().x));
            return true;
        };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
            seen.push_back("ended " + std::to_string(frame()));
        };
        // A fixed priority lets the listener work without being tied to a node of the scene.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // The director's count is absolute, so a caller that compares two runs has to subtract the
    // frame at which each of them started.
    uint64_t frame() const { return engine::Director::getInstance()->getTotalFrames(); }
    std::vector<std::string> seen;

  private:
    engine::Scene* scene_ = nullptr;
};

TEST(Replay, RecordedInputReachesTheGameInTheSameFramesWhenPlayed) {
    Replay replay;
    std::vector<std::string> recorded;
    {
        engine::HeadlessPlatform platform;
        TouchFrames frames;
        platform.stepFrames(5);
        const uint64_t start = frames.frame();
        {
            // The inner block ends the recording, and the outer one takes down the platform before
            // the second run sets up its own.
            engine::ReplayRecorder recorder(replay);
            for (int i = 0; i < 4; ++i) {
                // The gap grows from 7 to 10 frames and x from 100 to 103, so swapped or shifted
                // touches cannot pass for one another.
                platform.stepFrames(7 + i);
                platform.touchBegan(engine::Vec2(100.0f + i, 50.0f));
                platform.stepFrame();
                platform.touchEnded(engine::Vec2(100.0f + i, 50.0f));
                platform.stepFrames(3);
            }
            platform.enterBackground();
            platform.stepFrames(2);
            platform.enterForeground();
            platform.stepFrames(2);
        }
        // Turns absolute frames into frames since the start. With a start of 5, "began 13
        // 100.000000" becomes "began 8 100.000000". An "ended" entry has no second space, so end
        // is npos, and substr cuts the resulting huge length down to the rest of the line.
        for (std::string& line : frames.seen) {
            const size_t space = line.find(' ');
            const size_t end = line.find(' ', space + 1);
            const uint64_t at = std::stoull(line.substr(space + 1, end - space - 1)) - start;
            line = line.substr(0, space) + " " + std::to_string(at) +
                   (end == std::string::npos ? "" : line.substr(end));
        }
        recorded = frames.seen;
    }
    ASSERT_EQ(recorded.size(), 8u);
    // Four touches give a beginning and an end each, which makes 8 inputs, and the two lifecycle
    // changes follow at indexes 8 and 9.
    ASSERT_EQ(replay.inputs.size(), 10u);
    EXPECT_EQ(replay.inputs[8].kind, Kind::BACKGROUND);
    EXPECT_EQ(replay.inputs[9].kind, Kind::FOREGROUND);

    engine::HeadlessPlatform platform;
    TouchFrames frames;
    platform.stepFrames(11);  // another start frame: frames count from the recording's start
    const uint64_t start = frames.frame();
    engine::ReplayPlayer player(replay);
    std::vector<Kind> lifecycle;
    // Frame numbers passed to the player count from 0 at the start of playback. The inputs of a
    // frame are queued before that frame is stepped, or they would arrive one frame late.
    for (uint64_t f = 0; !player.finished(f); ++f) {
        // Touches go on through the event dispatcher, while background and foreground changes are
        // handed back for the caller to act on. Here they are just collected.
        for (Kind kind : player.queueFrame(f)) lifecycle.push_back(kind);
        platform.stepFrame();
    }
    std::vector<std::string> played;
    for (std::string line : frames.seen) {
        const size_t space = line.find(' ');
        const size_t end = line.find(' ', space + 1);
        const uint64_t at = std::stoull(line.substr(space + 1, end - space - 1)) - start;
        played.push_back(line.substr(0, space) + " " + std::to_string(at) +
                         (end == std::string::npos ? "" : line.substr(end)));
    }
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(lifecycle, (std::vector<Kind>{Kind::BACKGROUND, Kind::FOREGROUND}));
}

}  // namespace
