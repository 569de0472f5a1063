package com.zelvorant.utils;

/** Calls the native callbacks from Java, on the calling thread or on a new Java thread. */
public final class CallbackDriver {
    private CallbackDriver() {}

    /** Calls the callback `name` (with `flag` for onBee7OffersAvailable); false for an unknown name. */
    public static boolean fire(String name, boolean flag) {
        switch (name) {
            case "onVideoPlayed" -> NativeUtils.onVideoPlayed();
            case "notifyOnEnergyUpdate" -> NativeUtils.notifyOnEnergyUpdate();
            case "onResultInAppRefillEnergy" -> NativeUtils.onResultInAppRefillEnergy();
            case "notifySignedIn" -> NativeUtils.notifySignedIn();
            case "onUpdateMyCricCoins" -> NativeUtils.onUpdateMyCricCoins();
            case "onBee7OffersAvailable" -> NativeUtils.onBee7OffersAvailable(flag);
            case "notifyOnIncentAppInstall" -> NativeUtils.notifyOnIncentAppInstall();
            case "notifyOnPNChallenge" -> NativeUtils.notifyOnPNChallenge();
            case "onUpdateMyCurrencyDisplay" -> NativeUtils.onUpdateMyCurrencyDisplay();
            case "notifyOnAdmCompleted" -> NativeUtils.notifyOnAdmCompleted();
            default -> {
                return false;
            }
        }
        return true;
    }

    /** Like fire, on a new Java thread that has ended when this returns. */
    public static boolean fireOnNewThread(String name, boolean flag) throws InterruptedException {
        boolean[] known = new boolean[1];
        Thread t = new Thread(() -> known[0] = fire(name, flag), "callback-driver");
        t.start();
        t.join();
        return known[0];
    }
}
