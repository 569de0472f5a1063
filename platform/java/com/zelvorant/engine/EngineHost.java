package com.zelvorant.engine;

/**
 * The engine's Java-facing host: the natives through which an app's GL view starts and drives the game
 * in the native library (libcricket), and the sound calls the native side makes back.
 *
 * <p>Order of calls: {@link #setFolders} (any thread), then on the GL thread, with the surface's
 * context current: {@link #contextAttributes} (to make that context), {@link #onSurfaceCreated},
 * {@link #onSurfaceChanged}, then {@link #onDrawFrame} once per displayed frame, the view swapping
 * after each. Touches, keys, pause and resume are passed on the GL thread between frames.
 */
public final class EngineHost {
    /** The back key's code (the phone's KEYCODE_BACK). */
    public static final int KEY_BACK = 4;

    private EngineHost() {}

    /** The folder holding "iphonehd" and the player's data folder; before the first surface. */
    public static native void setFolders(String resourceRoot, String dataDir);

    /** Seeds the game's random source, for repeatable runs (tests, replays); before the first surface. */
    public static native void setRandomSeed(long seed);

    /** Red, green, blue, alpha, depth and stencil bits the game's surface needs. */
    public static native int[] contextAttributes();

    /** The surface and its GL ES 2 context exist and are current; the first call launches the game. */
    public static native boolean onSurfaceCreated();

    /** Like {@link #onSurfaceCreated} for a host that has no GL surface: frames run, nothing is drawn. */
    public static native boolean onHeadlessSurfaceCreated();

    /** The surface's size in pixels (touch positions are in these pixels). */
    public static native void onSurfaceChanged(int width, int height);

    /** The surface goes away; its context is still current. */
    public static native void onSurfaceDestroyed();

    /**
     * Steps the fixed 1/60 s frames real time calls for (one per call without real time) and draws the
     * last; false once the game has ended, after which the view stops calling.
     */
    public static native boolean onDrawFrame();

    /** With false, each {@link #onDrawFrame} steps exactly one frame (scripted runs, screenshots). */
    public static native void setRealTime(boolean realTime);

    /** Touches by pointer id with positions in surface pixels, origin top left. */
    public static native void onTouchesBegin(int[] ids, float[] xs, float[] ys);
    public static native void onTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void onTouchesEnd(int[] ids, float[] xs, float[] ys);
    public static native void onTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** A key pressed / let go; only {@link #KEY_BACK} means something to the game. */
    public static native void onKeyDown(int keyCode);
    public static native void onKeyUp(int keyCode);

    /** The app goes to the background / comes back. */
    public static native void onPause();
    public static native void onResume();

    /** Ends the game now (the view closes), freeing what it drew with while the context is current. */
    public static native void end();

    /** What plays the game's sound; the native side calls it on the GL thread. */
    public interface SoundPlayer {
        void playMusic(String path, boolean loop);
        void stopMusic(boolean releaseData);
        void pauseMusic();
        void resumeMusic();
        boolean isMusicPlaying();
        /** A non-zero id for the effect, 0 when it cannot play. */
        int playEffect(String path, boolean loop, float pitch, float pan, float gain);
        void stopEffect(int id);
        void pauseAllEffects();
        void resumeAllEffects();
        void stopAllEffects();
    }

    /** Plays nothing but keeps the state a player would report. */
    public static class SilentPlayer implements SoundPlayer {
        private boolean musicPlaying;
        private boolean musicPaused;
        private int nextEffect = 1;

        @Override public void playMusic(String path, boolean loop) { musicPlaying = true; musicPaused = false; }
        @Override public void stopMusic(boolean releaseData) { musicPlaying = false; musicPaused = false; }
        @Override public void pauseMusic() { musicPaused = musicPlaying; }
        @Override public void resumeMusic() { musicPaused = false; }
        @Override public boolean isMusicPlaying() { return musicPlaying && !musicPaused; }
        @Override public int playEffect(String path, boolean loop, float pitch, float pan, float gain) { return nextEffect++; }
        @Override public void stopEffect(int id) {}
        @Override public void pauseAllEffects() {}
        @Override public void resumeAllEffects() {}
        @Override public void stopAllEffects() {}
    }

    private static volatile SoundPlayer player = new SilentPlayer();

    /** Installs what plays the sound (an app's audio, or a test's recorder); null plays nothing. */
    public static void setSoundPlayer(SoundPlayer soundPlayer) {
        player = soundPlayer == null ? new SilentPlayer() : soundPlayer;
    }

    // Called by the native side (engine/backend/host/java_audio_backend.cpp).
    static void playMusic(String path, boolean loop) { player.playMusic(path, loop); }
    static void stopMusic(boolean releaseData) { player.stopMusic(releaseData); }
    static void pauseMusic() { player.pauseMusic(); }
    static void resumeMusic() { player.resumeMusic(); }
    static boolean isMusicPlaying() { return player.isMusicPlaying(); }
    static int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        return player.playEffect(path, loop, pitch, pan, gain);
    }
    static void stopEffect(int id) { player.stopEffect(id); }
    static void pauseAllEffects() { player.pauseAllEffects(); }
    static void resumeAllEffects() { player.resumeAllEffects(); }
    static void stopAllEffects() { player.stopAllEffects(); }
}
