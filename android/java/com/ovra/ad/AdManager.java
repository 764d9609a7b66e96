package com.ovra.ad;

import com.embervale.game.NativeLibrary;

/**
 * The ad side. This build has no ad network: the calls are logged, and whether an
 * interstitial ad is ready is whatever the installed network answers (no network: never).
 */
public class AdManager {
    /** The ad network behind the manager. */
    public interface Network {
        boolean isInterstitialAdReady();
    }

    private static volatile Network network;

    static {
        NativeLibrary.load();
    }

    public static void setNetwork(Network adNetwork) {
        network = adNetwork;
    }

    /** Tells the native side that the ad manager is ready. */
    public void ready() {
        adManagerReady(this);
    }

    public static void createBannerAd() {
        System.err.println("AdManager.createBannerAd");
    }

    public static void destoryBannerAd() {
        System.err.println("AdManager.destoryBannerAd");
    }

    public static void createInterstitialAd() {
        System.err.println("AdManager.createInterstitialAd");
    }

    public static void preLoadInterstitialAd() {
        System.err.println("AdManager.preLoadInterstitialAd");
    }

    public static boolean isInterstitialAdReady() {
        Network current = network;
        return current != null && current.isInterstitialAdReady();
    }

    public static void createSplashAd() {
        System.err.println("AdManager.createSplashAd");
    }

    public static native void adManagerReady(AdManager manager);

    public static native void interstitialAdClosed();
}
