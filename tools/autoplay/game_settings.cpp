/*
 * Loads key=value text into one map of strings and hands the values out again, either all at once
 * into a GameManager or one at a time through typed lookups. Values stay text until they are used,
 * so the kind of a value is decided on each access by its spelling. Lookups fall back to the
 * caller's default when a key is absent or its text does not fit.
 */
#include "game_settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "state/game_manager.h"

namespace autoplay {

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts a number only if parsing consumes the whole text: "12" passes, while "12x", "1.5" and an
// empty value do not. A number too big for long long also fails, and writeTo then stores it as
// text.
bool wholeNumber(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::string GameSettings::builtInPath() {
    return CRICKET_SETTINGS_FILE;
}

bool GameSettings::read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the settings " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == '!') continue;
        const size_t equals = line.find('=');
        const std::string key = equals == std::string::npos ? "" : trimmed(line.substr(0, equals));
        if (key.empty()) {
            error = path + ": line " + std::to_string(number) + ": not key=value";
            return false;
        }
        // A repeated key keeps its last value, and values from an earlier read or set stay unless
        // overwritten.
        values_[key] = trimmed(line.substr(equals + 1));
    }
    return true;
}

void GameSettings::writeTo(GameManager* gm) const {
    for (const auto& [key, value] : values_) {
        long long n = 0;
        if (value == "true" || value == "false") {
            gm->setGameDataBOOL(key.c_str(), value == "true");
        } else if (wholeNumber(value, n)) {
            gm->setGameDataInt(key.c_str(), static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX)));
        } else {
            gm->setGameDataString(key.c_str(), value);
        }
    }
}

int GameSettings::number(const std::string& key, int fallback, int low, int high) const {
    const auto found = values_.find(key);
    long long n = 0;
    if (found == values_.end() || !wholeNumber(found->second, n)) return fallback;
    return static_cast<int>(std::clamp<long long>(n, low, high));
}

bool GameSettings::flag(const std::string& key, bool fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (found->second == "true") return true;
    if (found->second == "false") return false;
    return fallback;
}

}  // namespace autoplay
