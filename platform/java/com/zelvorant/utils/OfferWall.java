package com.zelvorant.utils;

/**
 * The offer wall on the desktop: opening it marks it visible in the store and, a moment later, closes it
 * and credits a small reward of coins, as a player finishing an offer would earn.
 */
final class OfferWall {
    static final int REWARD_COINS = 50;
    static final long SIMULATED_MILLIS = 2000;
    private static final String VISIBLE_KEY = "isBee7WallVisible";
    private static final String COINS_KEY = "CurrentCurrencyAmountV19";

    private static int openCount;

    private OfferWall() {}

    /** Main thread (the game opens it). */
    static void open() {
        if (DesktopNative.getBool(VISIBLE_KEY)) {
            return;
        }
        DesktopNative.setBool(VISIBLE_KEY, true);
        final int opened = ++openCount;
        DesktopNative.showMessage("Offer wall: completing an offer...");
        DesktopPlatform.info("offer wall opened");
        DesktopPlatform.later(SIMULATED_MILLIS, () -> DesktopNative.runOnMainThread(() -> finish(opened)));
    }

    /** Main thread: the back key or the game closes the wall before an offer is done. */
    static void close() {
        if (DesktopNative.getBool(VISIBLE_KEY)) {
            DesktopNative.setBool(VISIBLE_KEY, false);
            ++openCount;
            DesktopPlatform.info("offer wall closed");
        }
    }

    private static void finish(int opened) {
        if (opened != openCount || !DesktopNative.getBool(VISIBLE_KEY)) {
            return;
        }
        DesktopNative.setBool(VISIBLE_KEY, false);
        int result = DesktopNative.setInt(COINS_KEY, Coins.add(DesktopNative.getInt(COINS_KEY), REWARD_COINS));
        if (result == DesktopNative.FAILED) {
            DesktopPlatform.log("offer wall done: " + REWARD_COINS + " coins could not be stored, none credited");
            return;
        }
        DesktopPlatform.log("offer wall done: " + REWARD_COINS + " coins credited" + DesktopNative.forThisRun(result));
        NativeUtils.onUpdateMyCricCoins();
    }
}
