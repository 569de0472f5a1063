#pragma once
// The desktop Java side's tunable settings as the tools read them: its settings.properties (key=value
// lines, '#' comments), so a balance run and a player's days play with the values the game starts
// with, or with a designer's copy.

#include <map>
#include <string>

class GameManager;

namespace autoplay {

class GameSettings {
  public:
    // The built-in file of the desktop Java side (platform/java/.../settings.properties).
    static std::string builtInPath();

    // Reads `path`; false, with `error` naming the file and the line, when it cannot be read or a
    // line is not key=value.
    bool read(const std::string& path, std::string& error);

    // Writes every value into the open store the way the Java side does: true/false as a flag, a
    // whole number as a number, anything else as text.
    void writeTo(GameManager* gm) const;

    // A whole-number value clamped to [low, high], or `fallback` when absent or not a number.
    int number(const std::string& key, int fallback, int low, int high) const;
    // A true/false value, or `fallback`.
    bool flag(const std::string& key, bool fallback) const;

    const std::map<std::string, std::string>& values() const { return values_; }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace autoplay
