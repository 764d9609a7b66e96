#pragma once

#include <jni.h>

#include <string>

#include "PlatformBridge.h"

// The Java class paths the native side reaches.
namespace java_classes {
inline constexpr const char* kHelper = "com/embervale/game/KroHelper";
inline constexpr const char* kAdManager = "com/ovra/ad/AdManager";
inline constexpr const char* kCrashHandler = "com/crash/JNICrashHandler";
}  // namespace java_classes

// The platform bridge of the JNI build: every call is a static Java method call.
//
// The objects the Java side reports when its parts are ready are kept as global references
// (a local reference dies when the reporting call returns); a repeated report replaces the
// previous one. A pending Java exception after any call is cleared and logged.
class JavaBridge : public PlatformBridge {
  public:
    static JavaBridge* getBridge();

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

    void setHelperObject(JNIEnv* env, jobject helper);
    void setAdManagerObject(JNIEnv* env, jobject adManager);
    void setCrashHandlerObject(JNIEnv* env, jobject crashHandler);
    bool hasCrashHandler() const { return crashHandler_ != nullptr; }

  private:
    JavaBridge() = default;
    // Calls a "()V" method of the ad manager class; a missing method logs `name`.
    void callAdMethod(const char* name);

    jobject helper_ = nullptr;
    jobject adManager_ = nullptr;
    jobject crashHandler_ = nullptr;
};

// A new local Java string of a zero-terminated UTF-8 text.
jstring str2jstring(JNIEnv* env, const char* text);
// The UTF-8 text of a Java string.
std::string jstring2str(jstring text);
