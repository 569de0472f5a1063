#include "match/innings_data.h"

namespace {

// A boundary continues its streak when it is the first one counted or comes on the very next ball;
// a gap breaks the streak to zero, and that boundary itself does not count.
void advanceStreak(int& streak, int& lastBall, int ballNumber) {
    if (lastBall == 0 || ballNumber - lastBall < 2) {
        streak += 1;
        lastBall = ballNumber;
    } else {
        streak = 0;
        lastBall = 0;
    }
}

}  // namespace

void InningsData::countScoringBall(int ballRuns, bool countFourStreak) {
    if (countFourStreak) {
        if (ballRuns == 4) {
            advanceStreak(fourStreak, lastFourBall, ballsFaced);
        } else {
            fourStreak = 0;
        }
    }
    if (ballRuns == 6) {
        advanceStreak(sixStreak, lastSixBall, ballsFaced);
    }
    switch (ballRuns) {
        case 4:
            fours += 1;
            break;
        case 6:
            sixes += 1;
            break;
        case 2:
            twos += 1;
            break;
        case 1:
            ones += 1;
            break;
        default:
            break;
    }
}

void InningsData::clearStreaks() {
    fourStreak = 0;
    lastFourBall = 0;
    sixStreak = 0;
    lastSixBall = 0;
}
