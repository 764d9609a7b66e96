package com.embervale.jvmtest;

/** Test-only native calls into the game inside the JNI library. */
final class NativeProbe {
    private NativeProbe() {}

    static {
        com.embervale.game.NativeLibrary.load();
        System.loadLibrary("embervale_jvm_probe");
    }

    static native int onLoadVersion();
    static native boolean vmStored();
    static native long applicationAddress();
    static native boolean isAnimating();
    static native int baseWindowTag();
    static native int popWindowTag();
    static native boolean isSettled();
    static native void watchForeground();
    static native int foregroundPosts();
    static native int clientId();
    static native boolean loginSucceeded();
    static native void openUrl(String url);
    static native void share(int target, String text);
    static native void shareDefault(int target);
    static native boolean isAvilable();
    static native boolean isInterstitialAdReady();
    static native void callEveryAd();
    static native void setAdCallback();
    static native int adClosedCount();
    static native void sendToServer(byte[] head, byte[] body);
    static native void crashNow();
}
