// The challenge ladder's names and titles, and the in-match achievement flags of this run.

#include "bridge/native_utils.h"
#include "engine/log.h"
#include "state/game_manager.h"

namespace {

// Mixed-case names (match information, score board, analytics prefix) and upper-case titles (detail
// popup), in ladder order.
constexpr const char* CHALLENGE_NAMES[CHALLENGE_COUNT] = {
    "Score 10 runs",
    "Hit a four in first 10 balls",
    "Hit a six in first 10 balls",
    "Hit a four and six in first 10 balls",
    "Hit 5 sixes",
    "Hit 10 fours",
    "First Fifty",
    "10 sixes",
    "Hit 5 sixes and 5 fours",
    "Hit 3 consecutive fours",
    "Face 100 balls",
    "First Century",
    "Score 50 in 30 balls",
    "Score 50 in 20 balls",
    "20 Fours",
    "20 sixes",
    "Make 150 runs",
    "Make 100 in 40 balls",
    "Double Century",
    "Triple Century",
    "Face 90 balls with <150 runs",
    "Face 200 balls",
    "Score Century without hitting Boundary!",
    "50 sixes",
    "Make 500 runs",
};

// Entry i must be the same challenge as entry i of CHALLENGE_NAMES, because fillCatalogue() copies
// both tables by one index. An entry too many fails to compile, but one too few compiles and
// leaves a null pointer at the end, which must not reach a std::string.
constexpr const char* CHALLENGE_TITLES[CHALLENGE_COUNT] = {
    "SCORE 10 RUNS",
    "HIT A FOUR IN THE FIRST 10 BALLS",
    "HIT A SIX IN THE FIRST 10 BALLS",
    "HIT A FOUR AND A SIX IN THE FIRST 10 BALLS",
    "HIT 5 SIXES",
    "HIT 10 FOURS",
    "FIRST FIFTY",
    "10 SIXES",
    "HIT 5 SIXES AND 5 FOURS",
    "HIT 3 CONSECUTIVE FOURS",
    "FACE 100 BALLS",
    "FIRST CENTURY",
    "SCORE 50 IN 30 BALLS",
    "SCORE 50 IN 20 BALLS",
    "20 FOURS",
    "20 SIXES",
    "MAKE 150 RUNS",
    "MAKE 100 IN 40 BALLS",
    "DOUBLE CENTURY",
    "TRIPLE CENTURY",
    "FACE 90 BALLS WITH < 150 RUNS",
    "FACE 200 BALLS",
    "SCORE A CENTURY WITHOUT HITTING BOUNDARY!",
    "50 SIXES",
    "MAKE 500 RUNS",
};

// The methods below that take a status index pass through this check before they touch
// achievementStatus, so a bad index costs a log line and nothing else.
bool validAchievementIndex(int index) {
    if (index >= 0 && index < ACHIEVEMENT_FLAG_COUNT) return true;
    engine::log("achievements", "status index %d is outside 0..%d", index, ACHIEVEMENT_FLAG_COUNT - 1);
    return false;
}

}  // namespace

// Called by the constructor, so both arrays are filled before init() runs.
void GameManager::fillCatalogue() {
    for (int i = 0; i < CHALLENGE_COUNT; ++i) {
        challengeNames[i] = CHALLENGE_NAMES[i];
        challengeTitles[i] = CHALLENGE_TITLES[i];
    }
}

// Reads the constant table directly. Index 0 gives "SCORE 10 RUNS", 24 gives "MAKE 500 RUNS", and
// -1 or 25 gives the empty text.
const char* GameManager::challengeTitleAt(int index) {
    return index >= 0 && index < CHALLENGE_COUNT ? CHALLENGE_TITLES[index] : "";
}

bool GameManager::GetAchiementStatus(int index) {
    // The check must stay on the left: && then skips the array read for a bad index.
    return validAchievementIndex(index) && achievementStatus[index];
}

void GameManager::UnlockAchievement(int index) {
    if (validAchievementIndex(index)) achievementStatus[index] = true;
}

void GameManager::unlockAchievementOnce(const AchievementInfo& achievement) {
    // A counted achievement has index -1 and stops at the first test with a log line. A flag
    // already set stops at the second, silently, before anything is sent.
    if (!validAchievementIndex(achievement.statusIndex) || GetAchiementStatus(achievement.statusIndex))
        return;
    flurryLogEventParam("Achievement", achievement.analyticsName, 1);
    NativeUtils::unlockAchievement(achievement.id);
    UnlockAchievement(achievement.statusIndex);
}

void GameManager::incrementAchievement(const AchievementInfo& achievement, int steps) {
    // Game services take only positive steps; an innings of no runs is no progress to report.
    if (steps <= 0) {
        engine::log("achievements", "%s: increment of %d steps ignored", achievement.analyticsName, steps);
        return;
    }
    // Analytics counts the call, not its size: an increment of 37 steps sends 1 here and 37 to
    // game services.
    flurryLogEventParam("Achievement", achievement.analyticsName, 1);
    NativeUtils::incrementAchievement(achievement.id, steps);
}
