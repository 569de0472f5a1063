/*
 * Builds tagged lines and hands them to the installed sink, or to stderr when there is none. Plain
 * log lines go out in any case, while information lines need the verbose flag or a capture that
 * asked for them. One mutex guards the sink together with its flag and stays held during output,
 * so lines from different threads do not mix. A LogCapture puts its own sink in place and restores
 * the earlier one when destroyed.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::mutex& sinkMutex() {
    // A function-local static is built at first use, so logging already works while other globals
    // are still being constructed.
    static std::mutex mutex;
    return mutex;
}

std::atomic<bool> gVerbose{false};

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// True while the sink is a capture that takes information lines even when the log is not verbose.
bool& sinkTakesAll() {
    static bool all = false;
    return all;
}

void emit(bool information, std::string_view tag, std::string_view message) {
    std::string line;
    // The 3 covers the two brackets and the space: tag "a" with message "bc" gives "[a] bc", 1 + 2
    // + 3 = 6 characters.
    line.reserve(tag.size() + message.size() + 3);
    line += '[';
    line += tag;
    line += "] ";
    line += message;
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Tested again under the lock, because the sink may have changed since logInfo() looked.
    if (information && !gVerbose.load() && !(currentSink() && sinkTakesAll())) return;
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void emitFormatted(bool information, const char* tag, const char* format, va_list args) {
    // Longer messages are cut to 2047 characters plus the terminator.
    char buffer[2048];
    buffer[0] = '\0';
    // An empty literal as the format would draw clang's -Wformat-zero-length.
    if (format != nullptr && std::vsnprintf(buffer, sizeof buffer, format, args) < 0) buffer[0] = '\0';
    emit(information, tag ? tag : "", buffer);
}

LogSink replaceSink(LogSink sink, bool takesAll, bool* previousTakesAll) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    if (previousTakesAll) *previousTakesAll = sinkTakesAll();
    currentSink() = std::move(sink);
    // The flag is kept only together with a sink, so removing the sink also clears it.
    sinkTakesAll() = takesAll && currentSink();
    return previous;
}

}  // namespace

void log(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(false, tag, format, args);
    va_end(args);
}

void logLine(std::string_view tag, std::string_view message) {
    emit(false, tag, message);
}

void logInfo(const char* tag, const char* format, ...) {
    if (!gVerbose.load()) {
        // Cheap exit unless a capture wants every line.
        std::lock_guard<std::mutex> lock(sinkMutex());
        if (!(currentSink() && sinkTakesAll())) return;
    }
    va_list args;
    va_start(args, format);
    emitFormatted(true, tag, format, args);
    va_end(args);
}

void setLogVerbose(bool verbose) {
    gVerbose.store(verbose);
}

bool isLogVerbose() {
    return gVerbose.load();
}

LogSink setLogSink(LogSink sink) {
    return replaceSink(std::move(sink), false, nullptr);
}

struct LogCapture::Buffer {
    // Separate from the sink mutex, so reading the captured lines does not hold up logging
    // elsewhere.
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture(bool information) : buffer_(std::make_shared<Buffer>()) {
    // A weak pointer, so a sink that outlives its capture drops lines instead of writing to a dead
    // buffer.
    std::weak_ptr<Buffer> weak = buffer_;
    // The sink is called with the sink mutex held, so it must not log itself.
    previous_ = replaceSink(
        [weak](const std::string& line) {
            if (auto buffer = weak.lock()) {
                std::lock_guard<std::mutex> lock(buffer->mutex);
                buffer->lines.push_back(line);
            }
        },
        information, &previousTakesAll_);
}

LogCapture::~LogCapture() {
    // Puts back whatever was found at construction, so nested captures must end in reverse order
    // of their creation.
    replaceSink(std::move(previous_), previousTakesAll_, nullptr);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    return buffer_->lines;
}

std::size_t LogCapture::count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    std::size_t n = 0;
    for (const auto& line : buffer_->lines) {
        // Counts matching lines, not matches: a line holding the text twice adds one.
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    buffer_->lines.clear();
}

}  // namespace engine
