// build/bin/autoplay: the batting bot on the command line.
//   autoplay [--mode endless|challenge] [--innings N] [--seed S] [--json] [--sweep]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "batting_bot.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: autoplay [--mode endless|challenge] [--innings N] [--seed S] [--challenge C] "
                 "[--json] [--sweep]\n");
}

bool parseNumber(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    autoplay::BotOptions options;
    bool json = false;
    bool sweep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--json") {
            json = true;
        } else if (arg == "--sweep") {
            sweep = true;
        } else if (arg == "--mode" && hasValue) {
            const std::string mode = argv[++i];
            if (mode != "endless" && mode != "challenge") {
                usage();
                return 2;
            }
            options.challenge = mode == "challenge";
        } else if (arg == "--innings" && hasValue && parseNumber(argv[i + 1], number) && number > 0 &&
                   number <= 100000) {
            options.innings = static_cast<int>(number);
            ++i;
        } else if (arg == "--seed" && hasValue && parseNumber(argv[i + 1], number)) {
            options.seed = static_cast<uint64_t>(number);
            ++i;
        } else if (arg == "--challenge" && hasValue && parseNumber(argv[i + 1], number) && number >= 0 &&
                   number < 25) {
            options.challengeIndex = static_cast<int>(number);
            ++i;
        } else {
            usage();
            return 2;
        }
    }

    autoplay::BattingBot bot(options.seed);
    if (sweep) {
        std::printf("%s\n", autoplay::BattingBot::sweepJson(bot.sweep()).c_str());
        return 0;
    }
    const std::vector<autoplay::InningsLog> played = bot.play(options);
    int scoring = 0;
    for (const autoplay::InningsLog& innings : played) {
        if (innings.runs > 0) ++scoring;
        if (json) {
            std::printf("%s\n", autoplay::BattingBot::inningsJson(innings).c_str());
        } else {
            std::printf("innings: %d runs off %d balls (1s %d, 2s %d, 4s %d, 6s %d), %d wicket(s)\n",
                        innings.runs, innings.balls, innings.ones, innings.twos, innings.fours, innings.sixes,
                        innings.wickets);
        }
    }
    if (!json) std::printf("innings with runs: %d of %zu\n", scoring, played.size());
    return 0;
}
