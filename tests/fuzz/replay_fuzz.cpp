// The replay reader on any bytes. A refusal names the file and the line; an accepted replay written
// back and read again is the same replay, written the same way. The reader's own bounds (the file's
// size, the frames) keep every input quick.

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/replay.h"
#include "fuzz_target.h"

namespace {

constexpr const char* NAME = "fuzzed.replay";

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "replay property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Replay replay;
    std::string error;
    if (!engine::parseReplay(text, NAME, replay, error)) {
        if (error.rfind(std::string(NAME) + ": line ", 0) != 0) broken("a refusal without the file and line");
        if (!replay.inputs.empty() || !replay.settings.empty()) broken("a refusal that kept values");
        return 0;
    }
    std::string written;
    if (!engine::formatReplay(replay, written, error)) broken("an accepted replay that cannot be written");
    engine::Replay again;
    if (!engine::parseReplay(written, NAME, again, error)) broken("a written replay that reads back refused");
    std::string rewritten;
    if (!engine::formatReplay(again, rewritten, error) || rewritten != written)
        broken("a replay that changes when written and read again");
    if (again.frames > engine::MAX_REPLAY_FRAMES) broken("a replay past the frame bound");
    return 0;
}
