#pragma once
// The tools' command lines: CLI11 with one way of ending. --help and --version print to standard output
// and exit 0; a usage error prints "program: what is wrong" to standard error and exits 2.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <string>

namespace command_line {

constexpr int USAGE_ERROR = 2;

// Accepts a whole number from 0 to 2^64 - 1 (the parser alone would wrap "-1" and clamp larger ones).
inline const CLI::Validator WHOLE_NUMBER(
    [](std::string& text) {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (!text.empty() && ec == std::errc() && ptr == end) return std::string();
        return "needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not \"" + text + "\"";
    },
    "");

// Adds --version (the project's version) and the error message form to `app`.
inline void setUp(CLI::App& app) {
    app.set_version_flag("--version", CRICKET_VERSION, "Print the version and exit");
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        std::string name = failed->get_name();
        for (const CLI::App* parent = failed->get_parent(); parent; parent = parent->get_parent())
            name = parent->get_name();
        return name + ": " + error.what() + "\nRun with --help for more information.\n";
    });
}

// Parses the command line: -1 to go on, or the code to exit with once help, the version or the error
// has been printed.
inline int parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : USAGE_ERROR;
    }
    return -1;
}

}  // namespace command_line
