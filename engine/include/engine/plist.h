#pragma once
// Reader of XML property lists (the <plist> format: dict, array, string, integer, real, true, false,
// date and data as strings).

#include <string>
#include <string_view>

#include "engine/value.h"

namespace engine {

struct PlistResult {
    Value root;         // the top-level object; null on failure
    std::string error;  // empty on success, else what went wrong and where (byte offset or element)
    bool ok() const { return error.empty(); }
};

// Parses a property list held in memory.
PlistResult parsePlist(std::string_view xml);

// Reads and parses a file found through the search paths (FileUtils). A missing file is an error.
PlistResult readPlistFile(const std::string& filename);

}  // namespace engine
