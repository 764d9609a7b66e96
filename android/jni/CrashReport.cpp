#include "CrashReport.h"

#include "CrashHandlerPolicy.h"

#include <dlfcn.h>
#include <signal.h>

#include <atomic>

#include "JavaBridge.h"
#include "JniHelper.h"
#include "engine/log.h"

namespace {

// SIGPIPE is left out on purpose: it means a write to a closed socket or pipe, which is a lost
// connection, not a crash. The native writers send with MSG_NOSIGNAL and handle EPIPE, the Java
// transport never raises it, and the VMs ignore it; a handler here would report every dropped
// connection as a native crash.
constexpr int kCrashSignals[] = {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSTKFLT};

struct sigaction g_previousActions[NSIG];
std::atomic<bool> g_crashReported{false};

// A desktop VM's signal chaining library exports this entry; with it loaded, handlers installed
// by native code are called by the VM for the faults that are not its own. Android's runtime
// chains under other names (see crashHandlersMayBeInstalled).
bool vmSignalChainingLoaded() {
    return dlsym(RTLD_DEFAULT, "JVM_get_signal_action") != nullptr;
}

}  // namespace

void installCrashHandlers() {
    engine::log("JNICrash --->  InitCrashReport");
    if (!crashHandlersMayBeInstalled(engine::JniHelper::getJavaVM() != nullptr, kBuiltForAndroid,
                                     vmSignalChainingLoaded())) {
        engine::log(
            "Waring JNICrash ---> the VM's signal chaining is not loaded; native crash "
            "reporting stays off");
        return;
    }
    struct sigaction action {};
    action.sa_handler = android_sigaction;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : kCrashSignals)
        sigaction(signal, &action, &g_previousActions[signal]);
}

void android_sigaction(int signal) {
    engine::log("JNICrash ---> client crashed (signal %d), android_sigaction called", signal);
    // A crash is reported once: the abort that often follows a fault is the same crash.
    if (g_crashReported.exchange(true))
        return;
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, java_classes::kCrashHandler,
                                                "onNativeCrashed", "()V"))
        return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    engine::JniHelper::clearPendingException(info.env, "onNativeCrashed");
    info.env->DeleteLocalRef(info.classID);
    engine::log("JNICrash ---> android_sigaction end");
}
