package com.crash;

import com.embervale.game.NativeLibrary;

/** Hears native crashes. It runs inside the crashing thread's signal handler: keep it short. */
public class JNICrashHandler {
    /** What to do with a crash report. */
    public interface Reporter {
        void report();
    }

    private static volatile Reporter reporter;

    static {
        NativeLibrary.load();
    }

    public static void setReporter(Reporter crashReporter) {
        reporter = crashReporter;
    }

    /** Tells the native side that the crash handler is ready. */
    public void ready() {
        crashHandlerReady(this);
    }

    public static void onNativeCrashed() {
        System.err.println("JNICrashHandler.onNativeCrashed: the native side crashed");
        System.err.flush();
        Reporter current = reporter;
        if (current != null) {
            current.report();
        }
    }

    public static native void crashHandlerReady(JNICrashHandler handler);
}
