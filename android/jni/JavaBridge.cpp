/*
 * Carries native calls to Java: a static method is looked up by name, local arrays or strings are
 * made for its arguments, the call is made, a thrown exception is cleared and the local references
 * are deleted. When the lookup fails the call is dropped, or answers false where a result is
 * wanted. Separately, the Java side hands in three objects that are held as global references; the
 * calls themselves do not go through them.
 */
#include "JavaBridge.h"

#include "CrashReport.h"
#include "JniHelper.h"
#include "engine/log.h"

using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

// Replaces a stored global reference by one to `object` (or by none for null).
void replaceGlobalRef(JNIEnv* env, jobject& stored, jobject object) {
    if (!env)
        return;
    // The new reference is made before the old one is deleted, so an object reported twice stays
    // referenced throughout.
    jobject previous = stored;
    stored = object ? env->NewGlobalRef(object) : nullptr;
    if (previous)
        env->DeleteGlobalRef(previous);
}

jbyteArray newByteArray(JNIEnv* env, const unsigned char* bytes, std::size_t length) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(length));
    // A failed allocation leaves an exception pending, which has to be cleared before the caller
    // goes on to make further JNI calls.
    if (JniHelper::clearPendingException(env, "NewByteArray") || !array)
        return nullptr;
    if (length > 0)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(length),
                                reinterpret_cast<const jbyte*>(bytes));
    // The caller owns this local reference and must delete it. A length of 0 gives an empty array,
    // not null.
    return array;
}

}  // namespace

JavaBridge* JavaBridge::getBridge() {
    static JavaBridge* bridge = new JavaBridge();
    return bridge;
}

void JavaBridge::sendToServer(const unsigned char* head, std::size_t headLength,
                              const unsigned char* body, std::size_t bodyLength) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, java_classes::kHelper, "sendRequestToServer",
                                        "([B[B)V"))
        return;
    JNIEnv* env = info.env;
    jbyteArray headArray = newByteArray(env, head, headLength);
    jbyteArray bodyArray = newByteArray(env, body, bodyLength);
    // Java gets both arrays or nothing: if either allocation failed, the call is skipped but the
    // cleanup below still runs.
    if (headArray && bodyArray) {
        engine::log("sendByteDataToServer ---> calling Java sendRequestToServer");
        env->CallStaticVoidMethod(info.classID, info.methodID, headArray, bodyArray);
        JniHelper::clearPendingException(env, "sendRequestToServer");
    }
    if (headArray)
        env->DeleteLocalRef(headArray);
    if (bodyArray)
        env->DeleteLocalRef(bodyArray);
    // The lookup hands over the class as a local reference. On a native thread with no Java frame
    // to return to, undeleted ones would pile up until the thread detaches.
    env->DeleteLocalRef(info.classID);
}

void JavaBridge::openUrl(const std::string& url) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, java_classes::kHelper, "openUrl",
                                        "(Ljava/lang/String;)V"))
        return;
    JNIEnv* env = info.env;
    jstring text = str2jstring(env, url.c_str());
    if (text) {
        env->CallStaticVoidMethod(info.classID, info.methodID, text);
        JniHelper::clearPendingException(env, "openUrl");
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(info.classID);
}

void JavaBridge::callAdMethod(const char* name) {
    JniMethodInfo info;
    // The name is used both for the lookup and in the log, and only methods without arguments or
    // result fit this signature.
    if (!JniHelper::getStaticMethodInfo(info, java_classes::kAdManager, name, "()V")) {
        engine::log("Error : com_ovra_ad_AdManager ----> %s failed !", name);
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    JniHelper::clearPendingException(info.env, name);
    info.env->DeleteLocalRef(info.classID);
}

void JavaBridge::showBannerAd() {
    callAdMethod("createBannerAd");
}

void JavaBridge::hideBannerAd() {
    // The string must match the Java method's spelling exactly, since the lookup is by name.
    callAdMethod("destoryBannerAd");
}

void JavaBridge::showInterstitialAd() {
    callAdMethod("createInterstitialAd");
}

void JavaBridge::preLoadInterstitialAd() {
    callAdMethod("preLoadInterstitialAd");
}

bool JavaBridge::isInterstitialAdReady() {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, java_classes::kAdManager, "isInterstitialAdReady",
                                        "()Z")) {
        engine::log("Error : com_ovra_ad_AdManager ----> isInterstitialAdReady failed !");
        return false;
    }
    const jboolean ready = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    const bool failed = JniHelper::clearPendingException(info.env, "isInterstitialAdReady");
    info.env->DeleteLocalRef(info.classID);
    // After an exception the returned value means nothing, so a failed call counts as not ready
    // whatever it holds.
    return !failed && ready == JNI_TRUE;
}

void JavaBridge::showSplashAd() {
    callAdMethod("createSplashAd");
}

bool JavaBridge::isAdManagerAvailable() {
    // True once the Java side has reported a non-null object; it does not check that the ad
    // methods can be found.
    return adManager_ != nullptr;
}

void JavaBridge::initCrashReport() {
    installCrashHandlers();
}

void JavaBridge::setHelperObject(JNIEnv* env, jobject helper) {
    replaceGlobalRef(env, helper_, helper);
}

void JavaBridge::setAdManagerObject(JNIEnv* env, jobject adManager) {
    replaceGlobalRef(env, adManager_, adManager);
}

void JavaBridge::setCrashHandlerObject(JNIEnv* env, jobject crashHandler) {
    replaceGlobalRef(env, crashHandler_, crashHandler);
}

jstring str2jstring(JNIEnv* env, const char* text) {
    return JniHelper::string2jstring(env, text);
}

std::string jstring2str(jstring text) {
    // Uses the calling thread's environment, attaching the thread if needed. Without a VM the
    // result is an empty string.
    return JniHelper::jstring2string(JniHelper::getEnv(), text);
}
