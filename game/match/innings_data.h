#pragma once
// The record of the innings being played: runs, balls, wickets, scoring balls by value and the
// boundary streaks. Plain data; GameLayer holds one as `innings`.

struct InningsData {
    bool newBest = false;  // set by the free-play summary when saved as a new best score
    int runs = 0;
    int ballsFaced = 0;  // deliveries released
    int wickets = 0;
    int fours = 0;
    int sixes = 0;
    int ones = 0;
    int twos = 0;
    int fourStreak = 0;    // consecutive fours, counted only in the consecutive-fours challenge
    int lastFourBall = 0;  // ball number of the last counted four, 0 when none
    int sixStreak = 0;     // consecutive sixes, always counted
    int lastSixBall = 0;

    // Every field back to 0 or false.
    void reset() { *this = InningsData{}; }

    // Books the streaks and the per-value count of a ball worth `ballRuns` (> 0) delivered as ball
    // number `ballsFaced`. `countFourStreak` is true only in the consecutive-fours challenge.
    void countScoringBall(int ballRuns, bool countFourStreak);

    // Clears both streaks and their ball numbers (a wicket).
    void clearStreaks();
};
