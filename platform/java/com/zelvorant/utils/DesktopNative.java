package com.zelvorant.utils;

/**
 * The native side's services for the desktop Java side: the game's key-value store, the main-thread
 * queue, the on-screen message and the window. The store and service natives are the game
 * library's (libcricket, found when the library is loaded), the window the launcher's.
 *
 * Every method may be called from any thread: the store is thread-safe, and what touches the scenes
 * is handed to the game's main thread.
 */
final class DesktopNative {
    private DesktopNative() {}

    static native int getInt(String key);
    static native boolean getBool(String key);
    static native String getString(String key);

    /** A setter's result: the value is kept in the store's file. */
    static final int KEPT = 0;
    /** A setter's result: the value holds until the game ends (a store the game cannot write). */
    static final int KEPT_FOR_THIS_RUN = 1;
    /** A setter's result: nothing was stored (a full disk, an I/O error); the key reads as before. */
    static final int FAILED = 2;

    /** Each setter returns KEPT, KEPT_FOR_THIS_RUN or FAILED. */
    static native int setInt(String key, int value);
    static native int setBool(String key, boolean value);
    static native int setString(String key, String value);

    /** The words a log line adds after a change stored with `result` (KEPT or KEPT_FOR_THIS_RUN). */
    static String forThisRun(int result) {
        return result == KEPT_FOR_THIS_RUN ? " for this run only (the store cannot be written)" : "";
    }

    /** The player's data directory the game uses (its store lives there). */
    static native String dataDir();

    /** Runs the task on the game's main thread in the next frame (at once when already on it). */
    static native void runOnMainThread(Runnable task);

    /** A short message the game draws over the running scene; any thread. */
    static native void showMessage(String text);

    /** Asks the game to end after the current frame; any thread. */
    static native void endGame();

    /**
     * Opens the launcher's window (or, headless, no surface) for the view and runs the game through it
     * with the launcher's arguments until it ends; returns the exit code.
     */
    static native int runGame(String[] args, DesktopView view);
}
