/*
 * Routes the game's free function calls to whichever platform bridge is current, with a logging
 * stand-by when none is installed. A call such as openURLByJava asks PlatformBridge::current() for
 * the bridge at that moment and forwards to it, so a later setCurrent affects the calls that
 * follow. The installed pointer is the one piece of shared state. Packet sizes are checked before
 * forwarding, and kroLog goes straight to the engine log.
 */
#include "PlatformBridge.h"

#include <atomic>

#include "engine/log.h"

namespace {

// Built on first use, so a call made during static initialisation of another source file still
// finds a constructed bridge.
LoggingPlatformBridge& loggingBridge() {
    static LoggingPlatformBridge bridge;
    return bridge;
}

std::atomic<PlatformBridge*>& currentBridge() {
    static std::atomic<PlatformBridge*> bridge{nullptr};
    return bridge;
}

// A length pair is usable when it is not negative and a non-empty buffer is really there.
bool isUsableBuffer(const char* data, int length) {
    // Length 0 passes even with a null pointer, so an empty body is allowed; length 3 with null
    // fails, and so does -1 with a real buffer.
    return length >= 0 && (length == 0 || data != nullptr);
}

}  // namespace

PlatformBridge* PlatformBridge::current() {
    // The acquire load pairs with the release store in setCurrent: a thread that sees the new
    // pointer also sees the bridge's fully constructed contents.
    PlatformBridge* bridge = currentBridge().load(std::memory_order_acquire);
    return bridge ? bridge : &loggingBridge();
}

void PlatformBridge::setCurrent(PlatformBridge* bridge) {
    currentBridge().store(bridge, std::memory_order_release);
}

void LoggingPlatformBridge::sendToServer(const unsigned char* /*head*/, std::size_t headLength,
                                         const unsigned char* /*body*/, std::size_t bodyLength) {
    engine::log("PlatformBridge::sendToServer ---> no server side, dropped head %zu body %zu",
                headLength, bodyLength);
}

void LoggingPlatformBridge::openUrl(const std::string& url) {
    engine::log("PlatformBridge::openUrl ---> no browser side, dropped url = [%s]", url.c_str());
}

void LoggingPlatformBridge::showBannerAd() {
    engine::log("PlatformBridge::showBannerAd ---> no ad side");
}

void LoggingPlatformBridge::hideBannerAd() {
    engine::log("PlatformBridge::hideBannerAd ---> no ad side");
}

void LoggingPlatformBridge::showInterstitialAd() {
    engine::log("PlatformBridge::showInterstitialAd ---> no ad side");
}

void LoggingPlatformBridge::preLoadInterstitialAd() {
    engine::log("PlatformBridge::preLoadInterstitialAd ---> no ad side");
}

bool LoggingPlatformBridge::isInterstitialAdReady() {
    engine::log("PlatformBridge::isInterstitialAdReady ---> no ad side");
    return false;
}

void LoggingPlatformBridge::showSplashAd() {
    engine::log("PlatformBridge::showSplashAd ---> no ad side");
}

bool LoggingPlatformBridge::isAdManagerAvailable() {
    return false;
}

void LoggingPlatformBridge::initCrashReport() {
    engine::log("PlatformBridge::initCrashReport ---> no crash report side");
}

void sendByteDataToServer(const char* head, int headLength, const char* body, int bodyLength) {
    // This has to come before the casts to size_t, where a length of -1 would turn into a huge
    // positive size.
    if (!isUsableBuffer(head, headLength) || !isUsableBuffer(body, bodyLength)) {
        engine::log("Error : sendByteDataToServer ---> refused head %d body %d", headLength,
                    bodyLength);
        return;
    }
    PlatformBridge::current()->sendToServer(
        reinterpret_cast<const unsigned char*>(head), static_cast<std::size_t>(headLength),
        reinterpret_cast<const unsigned char*>(body), static_cast<std::size_t>(bodyLength));
}

void openURLByJava(std::string url) {
    PlatformBridge::current()->openUrl(url);
}

void showBannerAd() {
    PlatformBridge::current()->showBannerAd();
}

void hideBannerAd() {
    PlatformBridge::current()->hideBannerAd();
}

void showInterstitialAd() {
    PlatformBridge::current()->showInterstitialAd();
}

void preLoadInterstitialAd() {
    PlatformBridge::current()->preLoadInterstitialAd();
}

bool isInterstitialAdReady() {
    return PlatformBridge::current()->isInterstitialAdReady();
}

void showSplashAd() {
    PlatformBridge::current()->showSplashAd();
}

// The log line appears on every negative answer, so polling this function fills the log until the
// ad side is ready.
bool isAvilable() {
    if (PlatformBridge::current()->isAdManagerAvailable())
        return true;
    engine::log("com_ovra_ad_AdManager ----> g_adManagerEnv  can not use !");
    return false;
}

void InitCrashReport() {
    PlatformBridge::current()->initCrashReport();
}

void kroLog(const std::string& text) {
    engine::logText(text);
}
