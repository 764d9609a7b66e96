#pragma once

#include <cstddef>
#include <string>

// What the game needs of the platform's application side (on a device, the Java side): sending
// packets to the game server, opening web pages, the ad network and native crash reporting.
//
// One bridge is current per process. The host or the JNI library installs its own; until then
// the default bridge logs each call and drops it, as on a device without an application side.
// Installing happens once at start-up, before the game calls anything; the pointer itself is
// atomic so a late install is still seen by other threads.
class PlatformBridge {
  public:
    virtual ~PlatformBridge() = default;

    // Sends one packet (head and body apart) to the game server. Either length may be 0.
    virtual void sendToServer(const unsigned char* head, std::size_t headLength,
                              const unsigned char* body, std::size_t bodyLength) = 0;
    virtual void openUrl(const std::string& url) = 0;

    // Ad network.
    virtual void showBannerAd() = 0;
    virtual void hideBannerAd() = 0;
    virtual void showInterstitialAd() = 0;
    virtual void preLoadInterstitialAd() = 0;
    virtual bool isInterstitialAdReady() = 0;
    virtual void showSplashAd() = 0;
    // True once the ad side has reported that it is ready.
    virtual bool isAdManagerAvailable() = 0;

    // Installs the native crash reporter.
    virtual void initCrashReport() = 0;

    // The current bridge; never null (the logging default until one is installed).
    static PlatformBridge* current();
    // Installs `bridge` (not owned; it must outlive its use). Null restores the default.
    static void setCurrent(PlatformBridge* bridge);
};

// The bridge of a platform without an application side: every call is logged and dropped.
class LoggingPlatformBridge : public PlatformBridge {
  public:
    void sendToServer(const unsigned char* head, std::size_t headLength, const unsigned char* body,
                      std::size_t bodyLength) override;
    void openUrl(const std::string& url) override;
    void showBannerAd() override;
    void hideBannerAd() override;
    void showInterstitialAd() override;
    void preLoadInterstitialAd() override;
    bool isInterstitialAdReady() override;
    void showSplashAd() override;
    bool isAdManagerAvailable() override;
    void initCrashReport() override;
};

// The calls the game makes into the application side; each goes to the current bridge.
// Negative lengths or a null buffer with a non-zero length are refused and logged.
void sendByteDataToServer(const char* head, int headLength, const char* body, int bodyLength);
void openURLByJava(std::string url);
void showBannerAd();
void hideBannerAd();
void showInterstitialAd();
void preLoadInterstitialAd();
bool isInterstitialAdReady();
void showSplashAd();
// True when the ad side is ready; otherwise logs that it cannot be used and answers false.
bool isAvilable();
void InitCrashReport();
// Writes a text to the engine log as it stands.
void kroLog(const std::string& text);
