package com.embervale.game;

/** Loads the game's native library once for every class that has native methods. */
public final class NativeLibrary {
    public static final String NAME = "embervale_jni";

    private NativeLibrary() {}

    static {
        System.loadLibrary(NAME);
    }

    /** Forces the class (and with it the library) to load. */
    public static void load() {}
}
