/*
 * Plays every simulated player through the days one at a time and condenses the results into a
 * report, printed as text or JSON. simulateProgress keeps a Player and a random generator per
 * player across days and calls playDay once a day for those still on the ladder. playDay spends
 * the player's energy, coins and videos on innings drawn from the balance run, and moves a clock
 * in seconds that decides refills and the day's end. The per-day sums become means and
 * percentiles, which progressText and progressJson only format.
 */
#include "player_days.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "match/challenge_goals.h"

namespace autoplay {

namespace {

constexpr int MAX_ENERGY = 100;
constexpr int START_BONUS_COINS = 500;
constexpr int FIRST_WIN_COINS = 300;
constexpr int EXTRA_WICKET_PRICE = 200;
constexpr double SECONDS_PER_DAY = 86400.0;
// The report's text says "over 3 min" and the field is named blockedOver3Share, so a new limit
// here needs both changed as well.
constexpr double BLOCKED_DAY_LIMIT_MINUTES = 3.0;

// The economy the settings give, read once.
struct Economy {
    // Has to stay within MAX_ENERGY: a full bar must pay for at least one innings.
    int cost = 10;  // energy per challenge innings
    int refillAmount = 10;
    int refillSeconds = 120;
    int coinsForFullEnergy = 200;
    int coinsForSaveMe = 100;
    int energyPerVideo = 30;
    int saveMeCount = 1;
    bool videos = true;
    // Used as a divisor of the retry count in playDay, so it must be at least 1.
    int adsOnRetry = 2;
    bool firstAdOff = true;

    explicit Economy(const GameSettings& s)
        : cost(s.number("EnergylossperplayV19_ch", 10, 0, MAX_ENERGY)),
          refillAmount(s.number("EnergyRefillAmountV19", 10, 0, MAX_ENERGY)),
          // A period of 0 is refused by the game's settings; 1 s keeps the division defined here.
          refillSeconds(s.number("EnergyRefillSecondsV19", 120, 1, 86400)),
          coinsForFullEnergy(s.number("CoinsForFullEnergy", 200, 0, 1000000)),
          coinsForSaveMe(s.number("CoinsForSaveMe", 100, 0, 1000000)),
          energyPerVideo(s.number("EnergyRefillOnVideo", 30, 0, MAX_ENERGY)),
          saveMeCount(s.number("SaveMeCount", 1, 0, 1000)),
          videos(s.flag("IncentOn", true)),
          adsOnRetry(s.number("AdsOnRetryCounter", 2, 1, 1000)),
          firstAdOff(s.flag("isAdsFirstTimeOff", true)) {}
};

// One player's state between innings. Times are seconds since the first day's start.
struct Player {
    int energy = MAX_ENERGY;
    // Start of the running refill period; it has no meaning while the energy is full, and the next
    // spend sets it again.
    double periodStart = 0.0;
    int coins = START_BONUS_COINS;
    int challenge = 0;  // the next challenge to win, 0-based; 25 when the ladder is done
    int retries = 0;    // innings since the last challenge changed
    // 0 until the ladder is finished, then the 1-based day it happened.
    int finishedDay = 0;

    // Energy brought up to date with the clock, as the game does before each innings.
    void refill(const Economy& e, double now) {
        if (energy >= MAX_ENERGY) return;
        const double elapsed = now - periodStart;
        const auto periods = static_cast<long long>(elapsed / e.refillSeconds);
        // The gain is capped while still a long long, so a long gap cannot overflow the int
        // energy.
        energy += static_cast<int>(std::min<long long>(periods * e.refillAmount, MAX_ENERGY));
        if (energy >= MAX_ENERGY) {
            energy = MAX_ENERGY;
            return;
        }
        // Keeps the part of a period already waited. With 120 s periods and 300 s elapsed, two
        // refills are added and the start becomes now - 60, so the next one is due in 60 s.
        periodStart = now - std::fmod(elapsed, static_cast<double>(e.refillSeconds));
    }
    // The next period boundary strictly after `now`: with 120 s periods and 300 s elapsed,
    // periodStart + 360. The energy may still be too low then, so the caller has to check again.
    double nextRefillAt(const Economy& e, double now) const {
        const double elapsed = now - periodStart;
        return periodStart + (std::floor(elapsed / e.refillSeconds) + 1.0) * e.refillSeconds;
    }
};

struct DayResult {
    int innings = 0;
    // Only waits for the refill clock count; videos and ads take time from the day but are not
    // added here.
    double blockedSeconds = 0.0;
};

// One day of play from `dayStart`, `limit` seconds long.
DayResult playDay(Player& p, const Economy& e, const ProgressOptions& o, const BalanceRun& run, size_t level,
                  int inningsEach, std::mt19937_64& random, double dayStart) {
    DayResult day;
    // The first check of a new day fills the energy.
    p.energy = MAX_ENERGY;
    p.periodStart = dayStart;
    // One daily allowance for both uses: a video watched for energy is no longer there for a
    // save-me.
    int videosLeft = e.videos ? o.habits.videosPerDay : 0;
    bool adShown = false;
    const double end = dayStart + o.habits.minutesPerDay * 60.0;
    double now = dayStart;
    // Both ends are inclusive, hence the - 1; inningsEach must be at least 1 for the range to be
    // valid.
    std::uniform_int_distribution<int> pick(0, inningsEach - 1);
    // The day's end is checked only between steps, so the last innings may run past it. The
    // overrun is not carried over, since the next day starts from its own dayStart.
    while (now < end && p.challenge < ChallengeGoals::COUNT) {
        p.refill(e, now);
        if (p.energy < e.cost) {
            // Short of energy, the player tries a video, then coins, then waits or stops. Each
            // remedy loops back to the energy check, as one may not be enough: at cost 60 and
            // energy 10, videos of 30 give 40, then 70.
            if (videosLeft > 0) {
                --videosLeft;
                now += o.screens.video;
                p.energy = std::min(MAX_ENERGY, p.energy + e.energyPerVideo);
                // The refill period starts afresh here, so time already waited towards the next
                // refill is dropped.
                p.periodStart = now;
                continue;
            }
            if (o.habits.buysEnergyWithCoins && p.coins >= e.coinsForFullEnergy) {
                p.coins -= e.coinsForFullEnergy;
                p.energy = MAX_ENERGY;
                p.periodStart = now;
                continue;
            }
            if (!o.habits.waitsForEnergy) break;
            // Cut at the day's end, so a wait never counts more than the day had left. This also
            // ends the loop when the refill amount is 0.
            const double until = std::min(p.nextRefillAt(e, now), end);
            day.blockedSeconds += until - now;
            now = until;
            continue;
        }
        // Every spend restarts the refill period.
        p.energy -= e.cost;
        p.periodStart = now;
        int forgiven = 0;
        bool extraWicket = false;
        // Paid before the innings is drawn and held only for this innings: if no wicket falls, the
        // coins are still gone.
        if (o.habits.buysExtraWicket && p.coins >= EXTRA_WICKET_PRICE) {
            p.coins -= EXTRA_WICKET_PRICE;
            extraWicket = true;
        }
        const InningsOutcome& innings = run.outcome(level, p.challenge, pick(random), inningsEach);
        // Each wicket in turn: the extra wicket first, then a save-me paid with coins or a video.
        int saveMes = 0;
        // Stops at the first wicket nobody pays for. With 2 wickets, an extra wicket, one save-me
        // at 100 and 150 coins, the first wicket uses up the extra one, the second costs 100, and
        // forgiven ends at 2. The extra wicket counts towards MAX_RECORDED_SAVE_MES too.
        while (forgiven < innings.wickets && forgiven < MAX_RECORDED_SAVE_MES) {
            if (extraWicket) {
                extraWicket = false;
            } else if (saveMes < e.saveMeCount && o.habits.paysSaveMe && p.coins >= e.coinsForSaveMe) {
                p.coins -= e.coinsForSaveMe;
                ++saveMes;
                now += o.screens.saveMeOffer;
            } else if (saveMes < e.saveMeCount && videosLeft > 0) {
                --videosLeft;
                ++saveMes;
                now += o.screens.video;
            } else {
                break;
            }
            ++forgiven;
        }
        // The forgiven count selects how much of the recorded innings is played, so it must be
        // final before the time and the win are read.
        now += innings.secondsWith(forgiven) + o.screens.betweenInnings;
        ++day.innings;
        ++p.retries;
        if (innings.wonWith(forgiven)) {
            // Paid once per challenge, because a won challenge is never played again.
            p.coins += FIRST_WIN_COINS;
            ++p.challenge;
            p.retries = 0;
        } else if (p.retries % e.adsOnRetry == 0) {
            // With adsOnRetry at 2, ads fall due after the 2nd, 4th, 6th loss on a challenge.
            // Under firstAdOff the first one due in a day takes no time but still sets adShown, so
            // later ones do.
            if (adShown || !e.firstAdOff) now += o.screens.fullScreenAd;
            adShown = true;
        }
    }
    return day;
}

// Nearest rank without interpolation: share 0.9 of 10 values gives lround(8.1), the 9th smallest.
// Takes a copy because it sorts.
int percentile(std::vector<int> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
    return values[at];
}

}  // namespace

ProgressReport simulateProgress(const BalanceRun& run, size_t level, int inningsEach,
                                const GameSettings& settings, const ProgressOptions& options) {
    const Economy economy(settings);
    ProgressReport report;
    const int players = std::max(1, options.players);
    std::vector<Player> all(static_cast<size_t>(players));
    std::vector<std::mt19937_64> randoms;
    // A generator per player keeps each one's draws independent of how many innings the others
    // play, and the same seed repeats the run.
    for (int i = 0; i < players; ++i)
        randoms.emplace_back(options.seed * 1000003ULL + static_cast<uint64_t>(i));
    long long daysPlayed = 0;
    long long daysBlocked = 0;
    long long inningsPlayed = 0;
    for (int day = 1; day <= options.maxDays; ++day) {
        DayFigures figures;
        figures.day = day;
        int playing = 0;
        std::vector<int> won;
        double coins = 0.0;
        for (int i = 0; i < players; ++i) {
            Player& p = all[static_cast<size_t>(i)];
            if (p.challenge < ChallengeGoals::COUNT) {
                const DayResult d = playDay(p, economy, options, run, level, inningsEach,
                                            randoms[static_cast<size_t>(i)], (day - 1) * SECONDS_PER_DAY);
                // Innings and waits are summed over those who played today and divided by
                // `playing`; coins and the finished share below cover all players.
                ++playing;
                figures.inningsMean += d.innings;
                figures.blockedMeanMinutes += d.blockedSeconds / 60.0;
                figures.blockedMaxMinutes = std::max(figures.blockedMaxMinutes, d.blockedSeconds / 60.0);
                ++daysPlayed;
                inningsPlayed += d.innings;
                if (d.blockedSeconds > BLOCKED_DAY_LIMIT_MINUTES * 60.0) ++daysBlocked;
                if (p.challenge >= ChallengeGoals::COUNT) p.finishedDay = day;
            }
            // Finished players stay in with their full count, so the percentiles do not drop as
            // the quick ones leave.
            won.push_back(p.challenge);
            coins += p.coins;
            if (p.challenge >= ChallengeGoals::COUNT) figures.finishedShare += 1.0;
        }
        // Everyone had finished before this day: no row is added, and the divisions below never
        // see 0.
        if (playing == 0) break;
        figures.inningsMean /= playing;
        figures.blockedMeanMinutes /= playing;
        figures.coinsMean = coins / players;
        figures.finishedShare /= players;
        const double shares[3] = {0.1, 0.5, 0.9};
        // Sorted by challenges won, so p10 here is the slow end of the players, the reverse of
        // daysToFinish.
        for (int k = 0; k < 3; ++k) figures.challengesWon[k] = percentile(won, shares[k]);
        report.blockedMaxMinutes = std::max(report.blockedMaxMinutes, figures.blockedMaxMinutes);
        report.days.push_back(figures);
    }
    std::vector<int> finish;
    // Unfinished players count as maxDays + 1, which sorts them after every real finish and is
    // what daysText recognises.
    for (const Player& p : all) finish.push_back(p.finishedDay > 0 ? p.finishedDay : options.maxDays + 1);
    // p10 of the days to finish is the quick tenth of the players.
    report.daysToFinish[0] = percentile(finish, 0.1);
    report.daysToFinish[1] = percentile(finish, 0.5);
    report.daysToFinish[2] = percentile(finish, 0.9);
    // Counted over player-days, so a day with many players weighs more than one with few; the
    // guard covers a maxDays below 1.
    report.blockedOver3Share = daysPlayed > 0 ? static_cast<double>(daysBlocked) / daysPlayed : 0.0;
    report.inningsPerDayMean = daysPlayed > 0 ? static_cast<double>(inningsPlayed) / daysPlayed : 0.0;
    return report;
}

namespace {

// With maxDays 60, a value of 61 prints as "> 60".
std::string daysText(int days, int maxDays) {
    return days > maxDays ? "> " + std::to_string(maxDays) : std::to_string(days);
}

}  // namespace

std::string progressText(const ProgressReport& report, const ProgressOptions& options) {
    std::string out =
        "day  challenges won (p10 p50 p90)  innings  waited for energy (mean, most) min  coins  finished\n";
    char line[160];
    for (const DayFigures& d : report.days) {
        // The column widths follow the header string above; change them together.
        std::snprintf(
            line, sizeof line,
            "%3d  %5.0f %5.0f %5.0f              %5.1f    %5.1f  %5.1f                  %6.0f  %5.1f%%\n",
            d.day, d.challengesWon[0], d.challengesWon[1], d.challengesWon[2], d.inningsMean,
            d.blockedMeanMinutes, d.blockedMaxMinutes, d.coinsMean, 100.0 * d.finishedShare);
        out += line;
    }
    const int maxDays = options.maxDays;
    out += "days to finish the ladder: p10 " + daysText(report.daysToFinish[0], maxDays) + ", p50 " +
           daysText(report.daysToFinish[1], maxDays) + ", p90 " + daysText(report.daysToFinish[2], maxDays) +
           "\n";
    std::snprintf(
        line, sizeof line,
        "waited for energy: at most %.1f min in a day; %.1f%% of days over 3 min; %.1f innings a day\n",
        report.blockedMaxMinutes, 100.0 * report.blockedOver3Share, report.inningsPerDayMean);
    out += line;
    return out;
}

std::string progressJson(const ProgressReport& report, const ProgressOptions& options,
                         const std::string& label) {
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (const DayFigures& d : report.days) {
        // Shares stay fractions from 0 to 1 here, while the text multiplies them by 100.
        days.push_back({{"day", d.day},
                        {"challengesWon", {d.challengesWon[0], d.challengesWon[1], d.challengesWon[2]}},
                        {"innings", d.inningsMean},
                        {"blockedMeanMinutes", d.blockedMeanMinutes},
                        {"blockedMaxMinutes", d.blockedMaxMinutes},
                        {"coins", d.coinsMean},
                        {"finished", d.finishedShare}});
    }
    // The ordered type writes the keys in the order listed. daysToFinish keeps the raw maxDays +
    // 1, so a reader needs maxDays to recognise it.
    return nlohmann::ordered_json{
        {"label", label},
        {"players", options.players},
        {"minutesPerDay", options.habits.minutesPerDay},
        {"maxDays", options.maxDays},
        {"daysToFinish", {report.daysToFinish[0], report.daysToFinish[1], report.daysToFinish[2]}},
        {"blockedMaxMinutes", report.blockedMaxMinutes},
        {"blockedOver3Share", report.blockedOver3Share},
        {"days", days}}
        .dump();
}

}  // namespace autoplay
