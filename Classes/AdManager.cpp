/*
 * Logs ad requests and remembers one callback, which adShowInterstitialAd() stores and
 * interstitialAdClosed() notifies.
 */
#include "AdManager.h"

#include "engine/log.h"

// Stays false until the first getManager() call, whose constructor run turns it on.
bool AdManager::enable = false;

AdManager* AdManager::getManager() {
    static AdManager* manager = new AdManager();
    return manager;
}

AdManager::AdManager() {
    enable = true;
}

void AdManager::adShowSplashAd() {
    engine::log("AdManager::adShowSplashAd");
}

void AdManager::adShowInterstitialAd(AdManagerCallBack* callback) {
    engine::log("AdManager::adShowInterstitialAd");
    // Replaces an earlier callback; after a null one, a closed ad is reported to nobody.
    callback_ = callback;
}

void AdManager::adPreLoadInterstitialAd() {
    engine::log("AdManager::adPreLoadInterstitialAd");
}

bool AdManager::adIsInterstitialAdReady() {
    engine::log("AdManager::adIsInterstitialAdReady");
    return false;
}

void AdManager::adShowBannerAd() {
    engine::log("AdManager::showBannerAd");
}

void AdManager::interstitialAdClosed() {
    if (callback_)
        callback_->onInterstitialAdClosed();
}
