#pragma once

// Told when an interstitial ad the player saw has been closed.
class AdManagerCallBack {
  public:
    virtual ~AdManagerCallBack() = default;
    virtual void onInterstitialAdClosed() = 0;
};

// The game's ad facade. In this game it only logs; the ad network is reached through the
// platform bridge's ad calls, which the game does not make.
class AdManager {
  public:
    static AdManager* getManager();

    static bool enable;

    AdManagerCallBack* getCallback() const { return callback_; }
    void removeCallback() { callback_ = nullptr; }

    void adShowSplashAd();
    // Remembers `callback` (not owned) to hear when the ad is closed.
    void adShowInterstitialAd(AdManagerCallBack* callback);
    void adPreLoadInterstitialAd();
    bool adIsInterstitialAdReady();
    void adShowBannerAd();
    void adHideBannerAd() {}
    void adRefreshBannerAd() {}

    // The ad side reports that the interstitial ad was closed: the callback, when one is set,
    // hears it and stays set.
    void interstitialAdClosed();

  private:
    AdManager();

    AdManagerCallBack* callback_ = nullptr;
};
