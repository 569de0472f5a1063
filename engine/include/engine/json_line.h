#pragma once
// JSON text on one line, with a space after each comma and colon: {"row": 1, "results": [1, 2]}.
// The programs' JSON (shape dumps, the batting bot's reports) is built as nlohmann::ordered_json and
// written through this, so keys keep the order they were added in.

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// `value` as one line of JSON text. Strings are escaped by the JSON library; bytes that are not UTF-8
// become U+FFFD instead of an exception. Floats take their shortest exact text ("0.1", "12.0"), and
// infinities and NaN are null.
std::string jsonLine(const nlohmann::ordered_json& value);

}  // namespace engine
