package com.embervale.game;

import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * Drives the game on its rendering thread: the surface creation that starts (or restores) the
 * game and the frames. Work from other threads (server packets, the activity's pause) is queued
 * with {@link #queueEvent} and runs on the rendering thread before the next frame, because the
 * game runs all its code on that one thread.
 */
public class GameRenderer {
    private final ConcurrentLinkedQueue<Runnable> events = new ConcurrentLinkedQueue<>();

    static {
        NativeLibrary.load();
    }

    /**
     * @param resourceRoot the content folder (read only)
     * @param writableDir  where the game keeps its files
     * @param virtualTime  frames advance game time by exactly the dt they are given
     */
    public GameRenderer(String resourceRoot, String writableDir, boolean virtualTime) {
        nativeConfigure(resourceRoot, writableDir, virtualTime);
    }

    /** The surface exists (again): the first time launches the game. */
    public void onSurfaceCreated(int width, int height) {
        nativeInit(width, height);
    }

    public void queueEvent(Runnable event) {
        events.add(event);
    }

    /** Runs the queued events, then one frame. */
    public void drawFrame(float dt) {
        runPendingEvents();
        nativeRender(dt);
    }

    public void runPendingEvents() {
        Runnable event;
        while ((event = events.poll()) != null) {
            event.run();
        }
    }

    private static native void nativeConfigure(String resourceRoot, String writableDir,
            boolean virtualTime);

    private native void nativeInit(int width, int height);

    private static native void nativeRender(float dt);
}
