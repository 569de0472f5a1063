#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void log(const char* tag, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    if (written < 0) buffer[0] = '\0';
    logLine(tag ? tag : "", buffer);
}

void logLine(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 3);
    line += '[';
    line += tag;
    line += "] ";
    line += message;
    emit(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

struct LogCapture::Buffer {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : buffer_(std::make_shared<Buffer>()) {
    std::weak_ptr<Buffer> weak = buffer_;
    // The sink is called with the sink mutex held, so it must not log itself.
    previous_ = setLogSink([weak](const std::string& line) {
        if (auto buffer = weak.lock()) {
            std::lock_guard<std::mutex> lock(buffer->mutex);
            buffer->lines.push_back(line);
        }
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    return buffer_->lines;
}

std::size_t LogCapture::count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    std::size_t n = 0;
    for (const auto& line : buffer_->lines) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    buffer_->lines.clear();
}

}  // namespace engine
