package com.zelvorant.utils;

import java.nio.charset.StandardCharsets;
import java.util.Properties;
import java.util.UUID;

/**
 * The app's services the game calls, for a desktop player: ads and videos are short simulated
 * delays, purchases credit their coins to the store, game services live in local files, analytics
 * go to a log in the data directory and links are printed, never opened.
 *
 * The game calls these on its main thread. Results of asynchronous work come back through the native
 * callbacks at the end, some of them from the background thread.
 */
public final class NativeUtils {
    static final long AD_MILLIS = 1500;
    static final long VIDEO_MILLIS = 2000;
    static final long SIGN_IN_MILLIS = 500;
    static final long PURCHASE_MILLIS = 300;
    /** Shown when a purchase cannot be delivered because the store failed to write its coins. */
    static final String PURCHASE_FAILED_MESSAGE = "The purchase could not be completed: nothing was charged";
    static final int VERSION_CODE = 19;
    private static final String COINS_KEY = "CurrentCurrencyAmountV19";

    private NativeUtils() {}

    // ---- Game services -------------------------------------------------------------------------------

    public static boolean isSignedIn() {
        return LocalGameServices.isSignedIn();
    }

    public static void gameServicesSignIn() {
        DesktopPlatform.later(SIGN_IN_MILLIS, () -> {
            LocalGameServices.setSignedIn(true);
            DesktopPlatform.info("signed in to the local game services");
            DesktopNative.showMessage("Signed in to the local game services");
            notifySignedIn();
        });
    }

    public static void gameServicesSignOut() {
        LocalGameServices.setSignedIn(false);
    }

    public static void submitScore(String leaderboardId, long score) {
        LocalGameServices.submit(leaderboardId, score);
    }

    public static void unlockAchievement(String achievementId) {
        LocalGameServices.unlock(achievementId);
    }

    public static void incrementAchievement(String achievementId, int steps) {
        LocalGameServices.increment(achievementId, steps);
    }

    public static void showAchievements() {
        DesktopPlatform.info("achievements:\n" + LocalGameServices.describeAchievements());
        DesktopNative.showMessage("Achievements unlocked: " + LocalGameServices.unlockedCount());
    }

    public static void showLeaderboard(String leaderboardId) {
        DesktopPlatform.info("leaderboard " + printable(leaderboardId) + ":\n"
                + LocalGameServices.describeLeaderboards(leaderboardId));
        DesktopNative.showMessage("Best score: " + LocalGameServices.bestScore(leaderboardId));
    }

    public static void showLeaderboards() {
        DesktopPlatform.info("leaderboards:\n" + LocalGameServices.describeLeaderboards(null));
        DesktopNative.showMessage("Best score: " + LocalGameServices.bestScore(null));
    }

    public static int GetNextAchievementNumber() {
        return LocalGameServices.unlockedCount() + 1;
    }

    // ---- Analytics -----------------------------------------------------------------------------------

    public static void LogFlurryEvent(String event) {
        AnalyticsLog.append(event, null, null);
    }

    public static void LogFlurryEventParam(String event, String parameter, long value) {
        AnalyticsLog.append(event, parameter, Long.toString(value));
    }

    public static void LogFlurryEventParamString(String event, String parameter, String value) {
        AnalyticsLog.append(event, parameter, value);
    }

    // ---- Ads, videos and payments --------------------------------------------------------------------

    /** A full-screen ad: a short message, then "notifyOnAdmCompleted" when it would have closed. */
    public static void showFullScreenAd(int type) {
        DesktopNative.showMessage("Advertisement");
        DesktopPlatform.info("full-screen ad shown (type " + type + ")");
        DesktopPlatform.later(AD_MILLIS, NativeUtils::notifyOnAdmCompleted);
    }

    public static void showAd() {
        DesktopPlatform.info("banner ad shown");
    }

    public static void hideAd() {
        DesktopPlatform.info("banner ad hidden");
    }

    /** The desktop always has a (simulated) rewarded video to offer. */
    public static boolean isVideoAvailable() {
        return true;
    }

    /** A rewarded video: a message, then "onVideoPlayed" from the background thread once it has run. */
    public static void playVideo(String name) {
        DesktopNative.showMessage("Playing a rewarded video...");
        DesktopPlatform.later(VIDEO_MILLIS, NativeUtils::onVideoPlayed);
    }

    /**
     * Buys pack 0, 1 or 2. As with a real store the purchase completes a moment later: its coins go
     * into the store on the game's main thread, then "onResultInAppRefillEnergy" reports it.
     */
    public static void inAppPayment(int pack) {
        if (pack < 0 || pack >= Coins.PACKS.length) {
            DesktopPlatform.log("purchase refused: there is no pack " + pack);
            return;
        }
        DesktopNative.showMessage("Buying " + Coins.PACKS[pack] + " coins...");
        DesktopPlatform.later(PURCHASE_MILLIS, () -> DesktopNative.runOnMainThread(() -> completePurchase(pack)));
    }

    private static void completePurchase(int pack) {
        int coins = Coins.PACKS[pack];
        int result = DesktopNative.setInt(COINS_KEY, Coins.add(DesktopNative.getInt(COINS_KEY), coins));
        if (result == DesktopNative.FAILED) {
            // As a store does with a purchase it cannot deliver: not charged, and not reported as done.
            DesktopPlatform.log("purchase of pack " + pack + " failed: " + coins
                    + " coins could not be stored, nothing was charged");
            DesktopNative.showMessage(PURCHASE_FAILED_MESSAGE);
            return;
        }
        DesktopPlatform.log("purchase of pack " + pack + ": " + coins + " coins credited"
                + DesktopNative.forThisRun(result));
        onResultInAppRefillEnergy();
    }

    // ---- Messages, links and apps --------------------------------------------------------------------

    public static void showMyCustomDialogue(String text) {
        DesktopNative.showMessage(text == null ? "" : text);
    }

    /** Store links are printed for the player to open; nothing is started. */
    public static void openMyUrl(String url) {
        System.out.println("Store page: " + printable(url));
    }

    /** No phone apps live on a desktop. */
    public static boolean appInstalledOrNot(String packageId) {
        return false;
    }

    public static boolean isAnyIncentAppAvailable() {
        return false;
    }

    public static void installIncentApp(String packageId) {
        System.out.println("App to install: " + printable(packageId));
    }

    public static void OpenApp(String packageId) {
        System.out.println("App to open: " + printable(packageId));
    }

    public static void shareBranchLink() {
        System.out.println("Share: come and bat with me in Cricket!");
    }

    public static void showShare(String text, long score) {
        System.out.println("Share: I scored " + score + " in Cricket!");
    }

    // ---- Device --------------------------------------------------------------------------------------

    public static void exitGame() {
        DesktopNative.endGame();
    }

    /** A random id made on the first call and kept in "device.properties". */
    public static synchronized String getDeviceID() {
        Properties p = DesktopPlatform.loadProperties("device.properties");
        String id = p.getProperty("deviceId");
        if (id == null || id.isEmpty()) {
            id = UUID.randomUUID().toString();
            p.setProperty("deviceId", id);
            DesktopPlatform.saveProperties("device.properties", p);
        }
        return id;
    }

    /** The desktop build is in one language: the text comes back as it went in (UTF-8 bytes). */
    public static String getLocalizedString(byte[] text) {
        return text == null ? "" : new String(text, StandardCharsets.UTF_8);
    }

    public static int IsBlurrSupported() {
        return 0;
    }

    public static int getCurrentVersionCode() {
        return VERSION_CODE;
    }

    /** A phone would notify the player when energy is full again; the desktop has nobody to tell. */
    public static void setEnergyFullNotification() {
        DesktopPlatform.info("energy-full notification noted");
    }

    /** Link and id texts come from outside: control characters are not echoed to the terminal. */
    static String printable(String text) {
        return text == null ? "" : text.replaceAll("\\p{Cntrl}", "?");
    }

    // ---- Callbacks into the game (implemented by the native library) ---------------------------------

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
