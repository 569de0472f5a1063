// The property-list reader on any bytes: a value or an error message, never a crash.

#include <string_view>

#include "engine/log.h"
#include "engine/plist.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::PlistResult result =
        engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    // Walk what was read, as a loader would.
    if (result.ok()) (void)result.root.asString();
    return 0;
}
