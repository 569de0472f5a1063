/*
 * Sends achievement unlocks and increments to the game services through NativeUtils, logging each
 * to analytics first. An unlock is found by its status slot and held back by GameManager's flag
 * for that slot; an increment is held back only by a step count of zero or less.
 */
#include "match/achievements.h"

#include "bridge/native_utils.h"
#include "state/game_manager.h"

namespace {

// Lookup must go by the slot field, not by array index: there is no row for 5 or 8, so slot 6 sits
// at index 5.
constexpr AchievementInfo UNLOCKS[] = {
    {0, "Quack_Quack", "CgkIb8LmQz2REAIQAg"}, {1, "Video_Saved_My_Life", "CgkIb8LmQz2REAIQAw"},
    {2, "Variation", "CgkIb8LmQz2REAIQBA"},   {3, "Kick_Start", "CgkIb8LmQz2REAIQBQ"},
    {4, "Safe_Play", "CgkIb8LmQz2REAIQBg"},   {6, "Full_Monty", "CgkIb8LmQz2REAIQCA"},
    {7, "The_Striker", "CgkIb8LmQz2REAIQCQ"}, {9, "The_Investor", "CgkIb8LmQz2REAIQCw"},
};

}  // namespace

const AchievementInfo Achievements::ONE_ZERO_ZERO_ZERO = {-1, "One_Zero_Zero_Zero", "CgkIb8LmQz2REAIQBw"};
const AchievementInfo Achievements::THE_CHALLENGER = {-1, "The_Challenger", "CgkIb8LmQz2REAIQCg"};

const AchievementInfo* Achievements::forSlot(int slot) {
    for (const AchievementInfo& a : UNLOCKS) {
        if (a.slot == slot) return &a;
    }
    return nullptr;
}

bool Achievements::unlockOnce(int slot) {
    const AchievementInfo* a = forSlot(slot);
    if (!a) return false;
    GameManager* gm = GameManager::GetGM();
    if (gm->GetAchiementStatus(slot)) return false;
    gm->flurryLogEventParam("Achievement", a->name, 1);
    NativeUtils::unlockAchievement(a->id);
    // The flag set here is what the check above reads, so a second call for the slot returns
    // false.
    gm->UnlockAchievement(slot);
    return true;
}

void Achievements::increment(const AchievementInfo& achievement, int steps) {
    if (steps <= 0) return;
    GameManager::GetGM()->flurryLogEventParam("Achievement", achievement.name, 1);
    NativeUtils::incrementAchievement(achievement.id, steps);
}
