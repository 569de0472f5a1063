#include "engine/random.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/log.h"

namespace engine {

namespace {

// Fills up to `size` bytes from the system's strong source: how many it filled, or -1 (errno set).
ssize_t systemBytes(char* out, std::size_t size) {
#if defined(__EMSCRIPTEN__)
    // emscripten declares getrandom without defining it; getentropy (256 bytes a call) reaches the
    // browser's source.
    const std::size_t chunk = std::min<std::size_t>(size, 256);
    return getentropy(out, chunk) == 0 ? static_cast<ssize_t>(chunk) : -1;
#else
    return getrandom(out, size, 0);
#endif
}

}  // namespace

uint32_t RandomSource::systemValueLocked() {
    if (bufferUsed_ >= std::size(buffer_)) {
        char* out = reinterpret_cast<char*>(buffer_);
        std::size_t filled = 0;
        while (filled < sizeof buffer_) {
            ssize_t got = systemBytes(out + filled, sizeof buffer_ - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        if (filled < sizeof buffer_) {
            // Without getrandom, std::random_device still reaches the kernel's source.
            std::random_device device;
            for (auto& word : buffer_) word = device();
        }
        bufferUsed_ = 0;
    }
    return buffer_[bufferUsed_++];
}

uint32_t RandomSource::nextUInt32() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (seeded_) return static_cast<uint32_t>(generator_() >> 32);
    return systemValueLocked();
}

int RandomSource::nextInt(int n) {
    if (n <= 0) {
        log("random", "nextInt(%d): the range must be positive; giving 0", n);
        return 0;
    }
    return static_cast<int>(nextUInt32() % static_cast<uint32_t>(n));
}

float RandomSource::nextFloat() {
    // The top 24 bits fill a float's mantissa exactly, so the result is never 1.
    return static_cast<float>(nextUInt32() >> 8) * (1.0f / 16777216.0f);
}

void RandomSource::seed(uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    generator_.seed(seed);
    seeded_ = true;
}

void RandomSource::useSystemSource() {
    std::lock_guard<std::mutex> lock(mutex_);
    seeded_ = false;
}

bool RandomSource::isSeeded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seeded_;
}

RandomSource& random() {
    static RandomSource instance;
    return instance;
}

}  // namespace engine
