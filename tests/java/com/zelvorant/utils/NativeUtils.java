package com.zelvorant.utils;

/** Recording double of the app's NativeUtils: every method the game may call, and its callbacks. */
public final class NativeUtils {
    private NativeUtils() {}

    public static boolean isSignedIn() { Recorder.record(); return Recorder.boolResult("isSignedIn"); }
    public static void gameServicesSignIn() { Recorder.record(); }
    public static void gameServicesSignOut() { Recorder.record(); }
    public static void submitScore(String id, long score) { Recorder.record(id, score); }
    public static void unlockAchievement(String id) { Recorder.record(id); }
    public static void incrementAchievement(String id, int steps) { Recorder.record(id, steps); }
    public static void showAchievements() { Recorder.record(); }
    public static void showLeaderboard(String id) { Recorder.record(id); }
    public static void showLeaderboards() { Recorder.record(); }
    public static int GetNextAchievementNumber() { Recorder.record(); return Recorder.intResult("GetNextAchievementNumber"); }
    public static void hideAd() { Recorder.record(); }
    public static void showAd() { Recorder.record(); }
    public static void showShare(String text, long score) { Recorder.record(text, score); }

    public static void LogFlurryEvent(String event) { Recorder.record(event); }
    public static void LogFlurryEventParam(String event, String key, long value) { Recorder.record(event, key, value); }
    public static void LogFlurryEventParamString(String event, String key, String value) {
        Recorder.record(event, key, value);
    }

    public static void showFullScreenAd(int type) { Recorder.record(type); }
    public static void playVideo(String name) { Recorder.record(name); }
    public static boolean isVideoAvailable() { Recorder.record(); return Recorder.boolResult("isVideoAvailable"); }
    public static void inAppPayment(int pack) { Recorder.record(pack); }
    public static void showMyCustomDialogue(String text) { Recorder.record(text); }
    public static void openMyUrl(String url) { Recorder.record(url); }
    public static boolean appInstalledOrNot(String id) { Recorder.record(id); return Recorder.boolResult("appInstalledOrNot"); }

    public static void exitGame() { Recorder.record(); }
    public static String getDeviceID() { Recorder.record(); return Recorder.stringResult("getDeviceID"); }
    public static String getLocalizedString(byte[] text) {
        Recorder.record((Object) text);
        return Recorder.stringResult("getLocalizedString");
    }
    public static int IsBlurrSupported() { Recorder.record(); return Recorder.intResult("IsBlurrSupported"); }
    public static int getCurrentVersionCode() { Recorder.record(); return Recorder.intResult("getCurrentVersionCode"); }
    public static void setEnergyFullNotification() { Recorder.record(); }
    public static boolean isAnyIncentAppAvailable() {
        Recorder.record();
        return Recorder.boolResult("isAnyIncentAppAvailable");
    }
    public static void installIncentApp(String id) { Recorder.record(id); }
    public static void OpenApp(String id) { Recorder.record(id); }
    public static void shareBranchLink() { Recorder.record(); }

    public static native void onVideoPlayed();
    public static native void notifyOnEnergyUpdate();
    public static native void onResultInAppRefillEnergy();
    public static native void notifySignedIn();
    public static native void onUpdateMyCricCoins();
    public static native void onBee7OffersAvailable(boolean available);
    public static native void notifyOnIncentAppInstall();
    public static native void notifyOnPNChallenge();
    public static native void onUpdateMyCurrencyDisplay();
    public static native void notifyOnAdmCompleted();
}
