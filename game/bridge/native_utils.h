#pragma once
// Game services and analytics on the Java class NativeUtils (com/zelvorant/utils/NativeUtils).
// Each operation is one static Java call; a missing or throwing method gives false or 0. Main thread.

class NativeUtils {
  public:
    // True when the game services are signed in ("isSignedIn", "()Z").
    static bool isSignedIn();
    // Starts a sign-in ("gameServicesSignIn", "()V"); success arrives as "notifySignedIn".
    static void signIn();
    // "gameServicesSignOut", "()V".
    static void signOut();
    // Sends a score to a leaderboard ("submitScore", "(Ljava/lang/String;J)V"), as a 64-bit long.
    static void submitScore(const char* leaderboardId, long score);
    // "unlockAchievement", "(Ljava/lang/String;)V".
    static void unlockAchievement(const char* achievementId);
    // "incrementAchievement", "(Ljava/lang/String;I)V".
    static void incrementAchievement(const char* achievementId, int steps);
    // "showAchievements", "()V".
    static void showAchievements();
    // "showLeaderboard", "(Ljava/lang/String;)V".
    static void showLeaderboard(const char* leaderboardId);
    // "showLeaderboards", "()V".
    static void showLeaderboards();
    // "hideAd", "()V" and "showAd", "()V": the banner ad.
    static void hideAd();
    static void showAd();
    // "GetNextAchievementNumber", "()I".
    static int GetNextAchievementNumber();
    // "showShare", "(Ljava/lang/String;J)V" with the text "showShare" and the score.
    static void showShare(long score);

    // Analytics: "LogFlurryEvent" "(Ljava/lang/String;)V", "LogFlurryEventParam"
    // "(Ljava/lang/String;Ljava/lang/String;J)V", "LogFlurryEventParamString" (three strings).
    static void LogFlurryEvent(const char* event);
    static void LogFlurryEventParam(const char* event, const char* key, long value);
    static void LogFlurryEventParamString(const char* event, const char* key, const char* value);
};
