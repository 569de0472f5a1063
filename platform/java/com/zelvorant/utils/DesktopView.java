package com.zelvorant.utils;

import com.zelvorant.engine.EngineHost;

/**
 * The desktop window's view, as a phone's GL view with its renderer and input handling: the launcher's
 * window (the surface and the event source) calls these on its GL thread, which is the game's main
 * thread, and each passes its call to the game through EngineHost's natives, as a phone's activity does.
 * A headless run makes a surface without GL and sends no events.
 */
final class DesktopView {
    /** The touch phases the window reports, in this order. */
    static final int TOUCH_BEGAN = 0;
    static final int TOUCH_MOVED = 1;
    static final int TOUCH_ENDED = 2;
    static final int TOUCH_CANCELLED = 3;

    private boolean announced;

    void setFolders(String resourceRoot, String dataDir) {
        EngineHost.setFolders(resourceRoot, dataDir);
    }

    void setRandomSeed(long seed) {
        EngineHost.setRandomSeed(seed);
    }

    void setRealTime(boolean realTime) {
        EngineHost.setRealTime(realTime);
    }

    int[] contextAttributes() {
        return EngineHost.contextAttributes();
    }

    /** The window's surface exists, its context current (drawing), or a headless one. */
    boolean onSurfaceCreated(boolean drawing) {
        if (!announced) {
            announced = true;
            DesktopPlatform.info("the " + (drawing ? "window's" : "headless") + " surface drives the game through EngineHost");
        }
        return drawing ? EngineHost.onSurfaceCreated() : EngineHost.onHeadlessSurfaceCreated();
    }

    void onSurfaceChanged(int width, int height) {
        EngineHost.onSurfaceChanged(width, height);
    }

    void onSurfaceDestroyed() {
        EngineHost.onSurfaceDestroyed();
    }

    boolean onDrawFrame() {
        return EngineHost.onDrawFrame();
    }

    /** Touches of one phase, positions in surface pixels with the origin at the top left. */
    void onTouches(int phase, int[] ids, float[] xs, float[] ys) {
        switch (phase) {
            case TOUCH_BEGAN -> EngineHost.onTouchesBegin(ids, xs, ys);
            case TOUCH_MOVED -> EngineHost.onTouchesMove(ids, xs, ys);
            case TOUCH_ENDED -> EngineHost.onTouchesEnd(ids, xs, ys);
            case TOUCH_CANCELLED -> EngineHost.onTouchesCancel(ids, xs, ys);
            default -> DesktopPlatform.log("a touch of unknown phase " + phase + " is dropped");
        }
    }

    void onKeyDown(int keyCode) {
        EngineHost.onKeyDown(keyCode);
    }

    void onKeyUp(int keyCode) {
        EngineHost.onKeyUp(keyCode);
    }

    void onPause() {
        EngineHost.onPause();
    }

    void onResume() {
        EngineHost.onResume();
    }

    /** The window closes: the game ends while its context is still current. */
    void end() {
        EngineHost.end();
    }
}
