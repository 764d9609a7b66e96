// The native methods the Java side calls. Each runs on the thread the Java side calls from;
// the game's (GameRenderer's, KroHelper's packets and pause) come on the rendering thread.
#include <jni.h>

#include <vector>

#include "AdManager.h"
#include "DataPool.h"
#include "JavaBridge.h"
#include "JniGameRuntime.h"
#include "JniHelper.h"
#include "LogcatSink.h"
#include "engine/log.h"

namespace {

// Copies a Java byte array; false for a null array.
bool copyByteArray(JNIEnv* env, jbyteArray array, std::vector<unsigned char>& out) {
    // Emptied first, so a null array leaves no bytes of an earlier copy behind.
    out.clear();
    if (!array)
        return false;
    const jsize length = env->GetArrayLength(array);
    out.resize(static_cast<std::size_t>(length));
    // A zero-length array skips the copy and still counts as success; only null is refused.
    if (length > 0)
        env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(out.data()));
    // clearPendingException returns true when there was an exception, hence the negation. Left
    // pending, it would make most further JNI calls illegal.
    return !engine::JniHelper::clearPendingException(env, "copyByteArray");
}

}  // namespace

extern "C" {

// The VM runs this as it loads the library, before the native methods below can be called. They
// are not registered here: the VM finds them by exported name, which spells the Java package,
// class and method. The log sink goes in first so that lines logged by the later steps reach
// logcat.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
#ifdef __ANDROID__
    // Static, because the log is handed its address and goes on being used after this function
    // returns.
    static LogcatSink logcat;
    engine::Log::addSink(&logcat);
    engine::Log::setStderrEnabled(false);
#endif
    // Stored before the bridge is fetched, since JniHelper::getEnv gives null without a VM.
    engine::JniHelper::setJavaVM(vm);
    PlatformBridge::setCurrent(JavaBridge::getBridge());
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_embervale_game_KroHelper_kroHelperReady(JNIEnv* env, jclass,
                                                                        jobject helper) {
    // `helper` is a local reference that ends with this call; using it later takes a global
    // reference.
    JavaBridge::getBridge()->setHelperObject(env, helper);
    engine::log("Java_com_embervale_game_KroHelper_kroHelperReady ---> helper is ready");
}

// Takes the same path as nativePause: ignored before launch, otherwise fingers still down are
// cancelled before the application is told.
JNIEXPORT void JNICALL Java_com_embervale_game_KroHelper_gameActivityOnPause(JNIEnv*, jclass) {
    JniGameRuntime::getRuntime()->enterBackground();
}

// The spelling of the name is part of the link to Java, so both sides must change together. Sizes
// come from the arrays themselves; the int is ignored.
JNIEXPORT jboolean JNICALL Java_com_embervale_game_KroHelper_recevedDataFromServer(
    JNIEnv* env, jclass, jbyteArray head, jint /*unused*/, jbyteArray body) {
    engine::log("Java_com_embervale_game_KroHelper_recevedDataFromServer ---> data received");
    std::vector<unsigned char> headBytes;
    std::vector<unsigned char> bodyBytes;
    // A null array is refused, but an empty body goes on with size 0.
    if (!copyByteArray(env, head, headBytes) || !copyByteArray(env, body, bodyBytes)) {
        engine::log("Error : recevedDataFromServer ---> refused a packet without head or body");
        return JNI_FALSE;
    }
    // The pointers reach into the local vectors, so they are good only until this function
    // returns.
    const bool handled = DataPool::getPool()->dealWithPackage(headBytes.data(), headBytes.size(),
                                                              bodyBytes.data(), bodyBytes.size());
    return handled ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_ovra_ad_AdManager_adManagerReady(JNIEnv* env, jclass,
                                                                 jobject adManager) {
    JavaBridge::getBridge()->setAdManagerObject(env, adManager);
    engine::log("Java_com_ovra_ad_AdManager_adManagerReady called !");
}

// Nothing is handed over to the rendering thread here: the manager runs on the calling thread.
JNIEXPORT void JNICALL Java_com_ovra_ad_AdManager_interstitialAdClosed(JNIEnv*, jclass) {
    AdManager::getManager()->interstitialAdClosed();
}

JNIEXPORT void JNICALL Java_com_crash_JNICrashHandler_crashHandlerReady(JNIEnv* env, jclass,
                                                                        jobject handler) {
    engine::log("Java_com_crash_JNICrashHandler_crashHandlerReady called!");
    JavaBridge::getBridge()->setCrashHandlerObject(env, handler);
}

JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeConfigure(JNIEnv* env, jclass,
                                                                            jstring resourceRoot,
                                                                            jstring writableDir,
                                                                            jboolean virtualTime) {
    // A null string arrives as "", and configure then leaves that path as it was. Virtual time,
    // once on, is not turned off by a later false.
    JniGameRuntime::getRuntime()->configure(engine::JniHelper::jstring2string(env, resourceRoot),
                                            engine::JniHelper::jstring2string(env, writableDir),
                                            virtualTime == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                       jint height) {
    // The first call launches the game at this size. Once an application exists, a call only
    // restores resources and ignores the size, so a new size has to come through
    // nativeSurfaceChanged.
    JniGameRuntime::getRuntime()->onSurfaceCreated(width, height);
}

JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeRender(JNIEnv*, jclass,
                                                                         jfloat dt) {
    // Does nothing before launch or while the director is not animating. Otherwise a virtual
    // clock, if set, advances by dt before the frame is drawn, and the autosave follows it.
    JniGameRuntime::getRuntime()->renderFrame(dt);
}

// Rendering thread: the surface's new size in pixels.
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height) {
    // A width or height of zero or less is ignored, as is an unchanged size.
    JniGameRuntime::getRuntime()->onSurfaceChanged(width, height);
}

// Rendering thread: one finger (the pointer id of the platform's motion event) at a view
// pixel (origin top-left).
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeTouchDown(JNIEnv*, jclass,
                                                                            jint pointerId,
                                                                            jfloat x, jfloat y) {
    // The runtime scales the pixel to the launch layout: launched at 800x480 and now shown on
    // 1600x960, a touch at (400, 240) becomes (200, 120).
    JniGameRuntime::getRuntime()->touch(engine::TouchPhase::Began, pointerId, x, y);
}

JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeTouchMove(JNIEnv*, jclass,
                                                                            jint pointerId,
                                                                            jfloat x, jfloat y) {
    JniGameRuntime::getRuntime()->touch(engine::TouchPhase::Moved, pointerId, x, y);
}

// Each down needs this or a cancel to follow, because the back key is ignored while a finger is
// down.
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeTouchUp(JNIEnv*, jclass,
                                                                          jint pointerId, jfloat x,
                                                                          jfloat y) {
    JniGameRuntime::getRuntime()->touch(engine::TouchPhase::Ended, pointerId, x, y);
}

// A pause cancels the fingers itself, so a cancel that arrives while in the background is logged
// and dropped.
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeTouchCancel(JNIEnv*, jclass,
                                                                              jint pointerId,
                                                                              jfloat x, jfloat y) {
    JniGameRuntime::getRuntime()->touch(engine::TouchPhase::Cancelled, pointerId, x, y);
}

// Rendering thread: the back key.
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeBackPressed(JNIEnv*, jclass) {
    // Ignored before launch, in the background and while a finger is down.
    JniGameRuntime::getRuntime()->backPressed();
}

// Rendering thread: the activity pauses (the game saves) and resumes.
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativePause(JNIEnv*, jclass) {
    JniGameRuntime::getRuntime()->enterBackground();
}

// Does nothing unless a pause came before; clearing the background flag lets touches and the back
// key through again.
JNIEXPORT void JNICALL Java_com_embervale_game_GameRenderer_nativeResume(JNIEnv*, jclass) {
    JniGameRuntime::getRuntime()->enterForeground();
}

}  // extern "C"
