/*
 * Checks how log lines are formatted, where they go and which are dropped. Each test takes over
 * the process-wide output, either with a LogCapture for a scope or with its own sink, and then
 * compares the collected lines. A sink set by hand must be put back before the test ends, because
 * its lambda refers to a local vector.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(Log, LinesAreTaggedAndCapturedThenTheSinkIsRestored) {
    std::vector<std::string> outer;
    // Setting a sink hands back the one it replaces, which is kept so that it can be restored at
    // the end.
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { outer.push_back(line); });
    {
        engine::LogCapture capture;
        engine::log("store", "moved %s aside after %d tries", "store.sqlite3", 2);
        engine::logLine("files", "file not found: ball.png");
        // Joined at once, so the line from the other thread has arrived before the list is
        // compared, and its place in the order is fixed.
        std::thread([] { engine::log("bridge", "from another thread"); }).join();
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                       "[store] moved store.sqlite3 aside after 2 tries",
                                       "[files] file not found: ball.png", "[bridge] from another thread"}));
        EXPECT_EQ(capture.count("[files]"), 1u);
        capture.clear();
        EXPECT_TRUE(capture.lines().empty());
    }
    engine::log("after", "capture ended");
    engine::setLogSink(std::move(previous));
    // Only the line logged after the scope is here, so the capture did not pass its own lines on
    // to this sink.
    EXPECT_EQ(outer, std::vector<std::string>{"[after] capture ended"});
}

TEST(Log, OverlongMessagesAreCutNotOverflowed) {
    engine::LogCapture capture;
    const std::string huge(100000, 'x');
    engine::log("big", "%s", huge.c_str());
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind("[big] xxx", 0), 0u);
    // The two bounds leave the exact limit open: the line must be cut, yet keep more than 1000
    // characters.
    EXPECT_LT(line.size(), huge.size());
    EXPECT_GT(line.size(), 1000u);
}

TEST(Log, InformationIsWrittenOnlyWhenVerboseOrToACaptureThatAsks) {
    std::vector<std::string> written;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { written.push_back(line); });
    ASSERT_FALSE(engine::isLogVerbose());
    engine::logInfo("app", "scene created");
    engine::log("files", "file not found: %s", "ball.png");
    {
        engine::LogCapture written;
        engine::logInfo("analytics", "event %d", 6);
        EXPECT_TRUE(written.lines().empty());
        // This second capture sits inside the first and asks for information too, so event 7
        // reaches it although verbose is off.
        engine::LogCapture everything(true);
        engine::logInfo("analytics", "event %d", 7);
        EXPECT_EQ(everything.lines(), std::vector<std::string>{"[analytics] event 7"});
    }
    // The capture has gone: the plain sink again takes warnings only.
    engine::logInfo("app", "dropped again");
    engine::setLogVerbose(true);
    engine::logInfo("app", "verbose %s", "now");
    engine::setLogVerbose(false);
    engine::setLogSink(std::move(previous));
    EXPECT_EQ(written, (std::vector<std::string>{"[files] file not found: ball.png", "[app] verbose now"}));
}
