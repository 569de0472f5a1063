#include "engine/json_line.h"

#include <cmath>

#include "engine/number_chars.h"

namespace engine {

namespace {

// The shortest text that reads back as the same double, with ".0" on whole numbers as the JSON library
// writes them (its own float text is not always the shortest: -3.8771563 would become
// -3.8771563000000002).
void appendFloat(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = engine::toChars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void appendJson(std::string& out, const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            appendJson(out, nlohmann::ordered_json(key));
            out += ": ";
            appendJson(out, item);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ", ";
            first = false;
            appendJson(out, item);
        }
        out += ']';
    } else if (value.is_number_float()) {
        appendFloat(out, value.get<double>());
    } else {
        out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

}  // namespace

std::string jsonLine(const nlohmann::ordered_json& value) {
    std::string out;
    appendJson(out, value);
    return out;
}

}  // namespace engine
