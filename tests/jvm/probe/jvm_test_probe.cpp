// Native helpers for the JVM tests: they reach the game inside the JNI library (linked against
// it, so there is one copy of every game object) to trigger calls and read back state.
#include <jni.h>

#include "AdManager.h"
#include "DataPool.h"
#include "GameDirector.h"
#include "GameInforEditer.h"
#include "JniGameRuntime.h"
#include "JniHelper.h"
#include "KroShareKit.h"
#include "PlatformBridge.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "engine/texture_cache.h"

// Declared here so that onLoadVersion can call the library's own load hook directly.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// Derives from Ref because it is registered as an observer target; the count is raised by the
// lambda in watchForeground, not by a method of its own.
class ForegroundWatcher : public engine::Ref {
  public:
    int posts = 0;
};

// Counts closed interstitials, so that the Java side can poll a number instead of receiving a
// callback.
class CountingAdCallback : public AdManagerCallBack {
  public:
    void onInterstitialAdClosed() override { ++closed; }
    int closed = 0;
};

// Created on the first call and never deleted: the registered observer keeps a raw pointer to it,
// so it has to live as long as the process.
ForegroundWatcher* foregroundWatcher() {
    static auto* watcher = new ForegroundWatcher();
    return watcher;
}

// One shared instance, also never deleted, so the object handed over by setAdCallback is the one
// adClosedCount reads.
CountingAdCallback* adCallback() {
    static auto* callback = new CountingAdCallback();
    return callback;
}

}  // namespace

// Builds the symbol the JVM looks up for a native method: PROBE(share) becomes
// Java_com_embervale_jvmtest_NativeProbe_share. The names must match the methods of
// com.embervale.jvmtest.NativeProbe, or calling them fails with an UnsatisfiedLinkError.
#define PROBE(name) Java_com_embervale_jvmtest_NativeProbe_##name

extern "C" {

// Runs the load hook once more with the current VM and returns the JNI version it reports.
JNIEXPORT jint JNICALL PROBE(onLoadVersion)(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return JNI_OnLoad(vm, nullptr);
}

// Compares the pointer the helper holds with the VM this very call came through, so a stale or
// unset pointer gives false.
JNIEXPORT jboolean JNICALL PROBE(vmStored)(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return vm != nullptr && engine::JniHelper::getJavaVM() == vm ? JNI_TRUE : JNI_FALSE;
}

// The address travels as a plain number for comparing on the Java side; 0 means there is no
// application object.
JNIEXPORT jlong JNICALL PROBE(applicationAddress)(JNIEnv*, jclass) {
    return reinterpret_cast<jlong>(JniGameRuntime::getRuntime()->getApplication());
}

JNIEXPORT jboolean JNICALL PROBE(isAnimating)(JNIEnv*, jclass) {
    return engine::Director::getInstance()->isAnimating() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL PROBE(baseWindowTag)(JNIEnv*, jclass) {
    return GameDirector::getDirector()->getCurrentBaseGameWindTag();
}

JNIEXPORT jint JNICALL PROBE(popWindowTag)(JNIEnv*, jclass) {
    return GameDirector::getDirector()->getCurrentPopGameWindTag();
}

// Nothing moving and nothing still to come: no scene waiting to be swapped in, no running
// action (fades, slides), no picture still decoding. A tap now lands on what is shown.
JNIEXPORT jboolean JNICALL PROBE(isSettled)(JNIEnv*, jclass) {
    engine::Director* director = engine::Director::getInstance();
    // The conditions are a snapshot, so a caller waiting for rest has to ask repeatedly;
    // `totalRunningActions` counts for the whole action manager, and an endlessly repeating action
    // would keep this false.
    const bool settled = !director->getNextScene() &&
                         director->getActionManager()->totalRunningActions() == 0 &&
                         director->getTextureCache()->pendingAsyncCount() == 0;
    return settled ? JNI_TRUE : JNI_FALSE;
}

// Has to be called before the event it is meant to count; posts made earlier are not seen.
JNIEXPORT void JNICALL PROBE(watchForeground)(JNIEnv*, jclass) {
    ForegroundWatcher* watcher = foregroundWatcher();
    engine::Director::getInstance()->getNotificationCenter()->addObserver(
        watcher, "event_come_to_foreground", [watcher](engine::Ref*) { ++watcher->posts; });
}

JNIEXPORT jint JNICALL PROBE(foregroundPosts)(JNIEnv*, jclass) {
    return foregroundWatcher()->posts;
}

JNIEXPORT jint JNICALL PROBE(clientId)(JNIEnv*, jclass) {
    return GameInforEditer::getGameInfor()->getClientId();
}

JNIEXPORT jboolean JNICALL PROBE(loginSucceeded)(JNIEnv*, jclass) {
    return DataPool::getPool()->loginSuccessed() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL PROBE(openUrl)(JNIEnv* env, jclass, jstring url) {
    openURLByJava(engine::JniHelper::jstring2string(env, url));
}

// `target` is the numeric value of a ShareTo entry and is cast as it comes, so the Java side must
// use the same numbering.
JNIEXPORT void JNICALL PROBE(share)(JNIEnv* env, jclass, jint target, jstring text) {
    KroShareKit::getKit()->share(static_cast<ShareTo>(target),
                                 engine::JniHelper::jstring2string(env, text));
}

// Leaves the text out, to exercise the default that `share` falls back on.
JNIEXPORT void JNICALL PROBE(shareDefault)(JNIEnv*, jclass, jint target) {
    KroShareKit::getKit()->share(static_cast<ShareTo>(target));
}

JNIEXPORT jboolean JNICALL PROBE(isAvilable)(JNIEnv*, jclass) {
    return isAvilable() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL PROBE(isInterstitialAdReady)(JNIEnv*, jclass) {
    return isInterstitialAdReady() ? JNI_TRUE : JNI_FALSE;
}

// Calls the ad functions one after the other without looking at results; the effects are to be
// observed on the Java side.
JNIEXPORT void JNICALL PROBE(callEveryAd)(JNIEnv*, jclass) {
    showBannerAd();
    hideBannerAd();
    showInterstitialAd();
    preLoadInterstitialAd();
    showSplashAd();
}

JNIEXPORT void JNICALL PROBE(setAdCallback)(JNIEnv*, jclass) {
    AdManager::getManager()->adShowInterstitialAd(adCallback());
}

JNIEXPORT jint JNICALL PROBE(adClosedCount)(JNIEnv*, jclass) {
    return adCallback()->closed;
}

JNIEXPORT void JNICALL PROBE(sendToServer)(JNIEnv* env, jclass, jbyteArray head, jbyteArray body) {
    const jsize headLength = env->GetArrayLength(head);
    const jsize bodyLength = env->GetArrayLength(body);
    // JNI may hand out either a copy or the array's own storage, so the pointers hold until the
    // matching release and the send has to come before it.
    jbyte* headBytes = env->GetByteArrayElements(head, nullptr);
    jbyte* bodyBytes = env->GetByteArrayElements(body, nullptr);
    sendByteDataToServer(reinterpret_cast<const char*>(headBytes), headLength,
                         reinterpret_cast<const char*>(bodyBytes), bodyLength);
    // JNI_ABORT frees the buffers without copying them back, which fits because the bytes are only
    // read.
    env->ReleaseByteArrayElements(body, bodyBytes, JNI_ABORT);
    env->ReleaseByteArrayElements(head, headBytes, JNI_ABORT);
}

// A real fault in native code: a write through a null pointer.
JNIEXPORT void JNICALL PROBE(crashNow)(JNIEnv*, jclass) {
    // Pointing to volatile keeps the compiler from dropping the store, so the fault happens at run
    // time.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

}  // extern "C"
