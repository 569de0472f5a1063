// build/bin/autoplay: the batting bot on the command line.
//   autoplay [--mode endless|challenge [N]] [--challenge N] [--innings K] [--seed S] [--json] [--sweep]
//   autoplay --challenges [--innings K] [--seed S] [--json]
// N is the 0-based challenge index; --challenges plays K innings of each of the 25 challenges and
// reports the win rate of each. --noise MS spreads the bot's touches (default 8 ms): a sloppier player.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "batting_bot.h"
#include "state/game_manager.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: autoplay [--mode endless|challenge [N]] [--challenge N] [--innings K] [--seed S] "
                 "[--noise MS] [--json] [--sweep]\n"
                 "       autoplay --challenges [--innings K] [--seed S] [--noise MS] [--json]\n");
}

bool parseNumber(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

bool isChallengeIndex(const char* text, int& index) {
    long long number = 0;
    if (!parseNumber(text, number) || number < 0 || number >= CHALLENGE_COUNT) return false;
    index = static_cast<int>(number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    autoplay::BotOptions options;
    bool json = false;
    bool sweep = false;
    bool allChallenges = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--json") {
            json = true;
        } else if (arg == "--sweep") {
            sweep = true;
        } else if (arg == "--challenges") {
            allChallenges = true;
        } else if (arg == "--mode" && hasValue) {
            const std::string mode = argv[++i];
            if (mode != "endless" && mode != "challenge") {
                usage();
                return 2;
            }
            options.challenge = mode == "challenge";
            // "--mode challenge N" names the challenge at once.
            if (options.challenge && i + 1 < argc && isChallengeIndex(argv[i + 1], options.challengeIndex))
                ++i;
        } else if (arg == "--innings" && hasValue && parseNumber(argv[i + 1], number) && number > 0 &&
                   number <= 100000) {
            options.innings = static_cast<int>(number);
            ++i;
        } else if (arg == "--noise" && hasValue && parseNumber(argv[i + 1], number) && number >= 0 &&
                   number <= 1000) {
            options.timingNoiseMs = static_cast<float>(number);
            ++i;
        } else if (arg == "--seed" && hasValue && parseNumber(argv[i + 1], number)) {
            options.seed = static_cast<uint64_t>(number);
            ++i;
        } else if (arg == "--challenge" && hasValue &&
                   isChallengeIndex(argv[i + 1], options.challengeIndex)) {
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
    if (allChallenges) {
        const std::vector<autoplay::ChallengeRate> rates =
            bot.playChallenges(options.innings, options.timingNoiseMs);
        if (json) {
            std::printf("%s\n", autoplay::BattingBot::challengesJson(rates).c_str());
            return 0;
        }
        GameManager* gm = GameManager::GetGM();
        for (const autoplay::ChallengeRate& r : rates) {
            std::printf("challenge %2d  %-42s  won %3d of %3d  win rate %5.1f%%\n", r.index + 1,
                        gm->challengeTitles[r.index].c_str(), r.won, r.played, 100.0 * r.winRate);
        }
        return 0;
    }
    const std::vector<autoplay::InningsLog> played = bot.play(options);
    int scoring = 0;
    int won = 0;
    for (const autoplay::InningsLog& innings : played) {
        if (innings.runs > 0) ++scoring;
        if (innings.result == "won") ++won;
        if (json) {
            std::printf("%s\n", autoplay::BattingBot::inningsJson(innings).c_str());
        } else {
            std::printf("innings: %d runs off %d balls (1s %d, 2s %d, 4s %d, 6s %d), %d wicket(s)",
                        innings.runs, innings.balls, innings.ones, innings.twos, innings.fours, innings.sixes,
                        innings.wickets);
            if (innings.challenge >= 0)
                std::printf(": %s (%s)", innings.result.c_str(), innings.reason.c_str());
            std::printf("\n");
        }
    }
    if (json) return 0;
    if (options.challenge) {
        std::printf("challenge %d won %d of %zu\n", options.challengeIndex + 1, won, played.size());
    } else {
        std::printf("innings with runs: %d of %zu\n", scoring, played.size());
    }
    return 0;
}
