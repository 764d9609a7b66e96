package com.embervale.game;

import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * Drives the game on its rendering thread: the surface creation that starts (or restores) the
 * game, size changes, touches, the back key, pause and resume, and the frames. The constructor
 * runs once before the rendering thread starts; every other public method except
 * {@link #queueEvent} must be called on the rendering thread (on a device, the GLSurfaceView's
 * GL thread). Work from other threads (the view's touch events, the activity's
 * pause, server packets) is queued with {@link #queueEvent} and runs on the rendering thread
 * before the next frame, because the game runs all its code on that one thread.
 *
 * <p>Touch coordinates are view pixels of the surface, origin top-left, as a MotionEvent gives
 * them; pointer ids are the MotionEvent's. The game adapts them to its screen itself.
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

    /** Rendering thread: the surface exists (again); the first time launches the game. */
    public void onSurfaceCreated(int width, int height) {
        nativeInit(width, height);
    }

    /** Rendering thread: the surface has a new size in pixels. */
    public void onSurfaceChanged(int width, int height) {
        nativeSurfaceChanged(width, height);
    }

    /** Rendering thread: a finger went down. */
    public void touchDown(int pointerId, float x, float y) {
        nativeTouchDown(pointerId, x, y);
    }

    /** Rendering thread: a finger that is down moved. */
    public void touchMove(int pointerId, float x, float y) {
        nativeTouchMove(pointerId, x, y);
    }

    /** Rendering thread: a finger was lifted. */
    public void touchUp(int pointerId, float x, float y) {
        nativeTouchUp(pointerId, x, y);
    }

    /** Rendering thread: the platform took the gesture away (ACTION_CANCEL). */
    public void touchCancel(int pointerId, float x, float y) {
        nativeTouchCancel(pointerId, x, y);
    }

    /** Rendering thread: the back key; an open close-up closes. */
    public void backPressed() {
        nativeBackPressed();
    }

    /** Rendering thread: the activity pauses; the game stops its frames and saves. */
    public void onPause() {
        nativePause();
    }

    /** Rendering thread: the activity is back after a pause. */
    public void onResume() {
        nativeResume();
    }

    /** Any thread: runs the event on the rendering thread before the next frame. */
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

    private static native void nativeSurfaceChanged(int width, int height);

    private static native void nativeTouchDown(int pointerId, float x, float y);

    private static native void nativeTouchMove(int pointerId, float x, float y);

    private static native void nativeTouchUp(int pointerId, float x, float y);

    private static native void nativeTouchCancel(int pointerId, float x, float y);

    private static native void nativeBackPressed();

    private static native void nativePause();

    private static native void nativeResume();
}
