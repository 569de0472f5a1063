package com.zelvorant.utils;

import com.zelvorant.engine.EngineHost;

/**
 * The desktop's player of the game's sound: each call goes back to the launcher's sound device
 * (SDL_mixer), through natives the launcher binds. Without a device nothing plays.
 */
final class DesktopSound implements EngineHost.SoundPlayer {
    @Override public void playMusic(String path, boolean loop) { devicePlayMusic(path, loop); }
    @Override public void stopMusic(boolean releaseData) { deviceStopMusic(releaseData); }
    @Override public void pauseMusic() { devicePauseMusic(); }
    @Override public void resumeMusic() { deviceResumeMusic(); }
    @Override public boolean isMusicPlaying() { return deviceIsMusicPlaying(); }
    @Override public int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        return devicePlayEffect(path, loop, pitch, pan, gain);
    }
    @Override public void stopEffect(int id) { deviceStopEffect(id); }
    @Override public void pauseAllEffects() { devicePauseAllEffects(); }
    @Override public void resumeAllEffects() { deviceResumeAllEffects(); }
    @Override public void stopAllEffects() { deviceStopAllEffects(); }

    private static native void devicePlayMusic(String path, boolean loop);
    private static native void deviceStopMusic(boolean releaseData);
    private static native void devicePauseMusic();
    private static native void deviceResumeMusic();
    private static native boolean deviceIsMusicPlaying();
    private static native int devicePlayEffect(String path, boolean loop, float pitch, float pan, float gain);
    private static native void deviceStopEffect(int id);
    private static native void devicePauseAllEffects();
    private static native void deviceResumeAllEffects();
    private static native void deviceStopAllEffects();
}
