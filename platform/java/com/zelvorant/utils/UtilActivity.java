package com.zelvorant.utils;

import com.zelvorant.engine.EngineHost;
import java.time.LocalDate;

/**
 * The desktop's stand-in for the phone's activity: it loads the native library (so its start hook
 * runs as on a phone), sets the Java side up and puts its view (DesktopView, which drives the game
 * through EngineHost's natives) in the launcher's window. It also owns the offer wall and the share
 * sheet the game calls by this class's name.
 */
public final class UtilActivity {
    /** What launch returns when the native library could not be loaded, so the game never ran. */
    public static final int NOT_LOADED = -1;

    private UtilActivity() {}

    /** The launcher's entry: runs the game with its arguments and returns the exit code. */
    public static int launch(String[] args) {
        try {
            System.loadLibrary("cricket");
        } catch (UnsatisfiedLinkError | SecurityException e) {
            DesktopPlatform.log("cannot load the native library: " + e.getMessage());
            return NOT_LOADED;
        }
        // The game's sound comes back here, as on a phone, and goes on to the launcher's device.
        EngineHost.setSoundPlayer(new DesktopSound());
        try {
            return DesktopNative.runGame(args == null ? new String[0] : args, new DesktopView());
        } finally {
            EngineHost.setSoundPlayer(null);
            DesktopPlatform.stop();
        }
    }

    /** Started on its own (java -cp ... com.zelvorant.utils.UtilActivity --headless ...). */
    public static void main(String[] args) {
        int code = launch(args);
        System.exit(code == NOT_LOADED ? 1 : code);
    }

    /**
     * Run by the game on its main thread once its store is open, before the first frame: binds the
     * Java side to the data directory and writes the configuration and the cross-promotion counters.
     */
    static void onStart() {
        DesktopPlatform.start(DesktopNative.dataDir());
        var settings = Settings.load();
        int kept = Settings.writeToStore(settings);
        CrossPromoCounters.update(LocalDate.now());
        if (kept == settings.size()) {
            DesktopPlatform.info("settings written to the store: " + kept + " keys");
        } else {
            DesktopPlatform.log("settings set for this run only: " + (settings.size() - kept) + " of "
                    + settings.size() + " keys not kept (the store cannot be written)");
        }
        if (Boolean.TRUE.equals(settings.get("isBee7SDKOn"))) {
            DesktopPlatform.later(OfferWall.SIMULATED_MILLIS, () -> NativeUtils.onBee7OffersAvailable(true));
        }
    }

    public static void showBee7GameWallImpression() {
        OfferWall.open();
    }

    public static void closeBee7Wall() {
        OfferWall.close();
    }

    public static void closeBee7OnBackButton() {
        OfferWall.close();
    }

    public static void shareBranchLink() {
        NativeUtils.shareBranchLink();
    }
}
