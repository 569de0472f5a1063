#pragma once
// The engine's log: one line per call, "[tag] message", to stderr or to a sink set by a test.
// Two levels: warnings (and errors), always written, and information (scene creation, analytics calls,
// what was started), written only when the log is verbose. Thread-safe: any thread may log.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Receives each finished line ("[tag] message", no trailing newline).
using LogSink = std::function<void(const std::string& line)>;

// Writes a warning "[tag] message" with a printf-style message. Never throws; an overlong message is cut.
void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes a warning "[tag] message" with a ready-made message.
void logLine(std::string_view tag, std::string_view message);

// Writes an information line "[tag] message"; dropped unless the log is verbose.
void logInfo(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Verbose: information lines are written too. Off by default; programs turn it on with --verbose.
void setLogVerbose(bool verbose);
bool isLogVerbose();

// Sends every written line to sink instead of stderr; an empty sink restores stderr. Returns the
// previous sink.
LogSink setLogSink(LogSink sink);

// Collects every line written while it lives (on any thread), then restores the previous sink. With
// `information` it also takes the information lines a log that is not verbose drops.
// Lines are not written to stderr meanwhile. Captures nest (the innermost one gets the lines);
// create and destroy them on one thread. A sink must not log itself.
class LogCapture {
  public:
    explicit LogCapture(bool information = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of the lines captured so far, in order.
    std::vector<std::string> lines() const;
    // Number of captured lines that contain text.
    std::size_t count(std::string_view text) const;
    // True when some captured line contains text.
    bool contains(std::string_view text) const { return count(text) > 0; }
    // Forgets the lines captured so far.
    void clear();

  private:
    struct Buffer;
    std::shared_ptr<Buffer> buffer_;
    LogSink previous_;
    bool previousTakesAll_ = false;
};

}  // namespace engine
