#pragma once

#include <jni.h>

#include <string>

namespace engine {

// A static Java method found by class path, name and signature. `classID` is a local
// reference that the caller deletes once the call is made.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The engine's access to the Java VM: the VM stored when the library is loaded, the current
// thread's environment and static method lookup. Lookups and calls may run on any thread.
class JniHelper {
  public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment; a thread the VM does not know is attached first (and
    // detached again when it ends). Null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Fills `info` for a static method; false (logged, nothing left to delete, no exception
    // pending) when the class or method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // Clears an exception left pending by a call into Java and logs it with `where`; true when
    // there was one.
    static bool clearPendingException(JNIEnv* env, const char* where);

    // The UTF-8 text of a Java string ("" for null).
    static std::string jstring2string(JNIEnv* env, jstring text);
    // A new local Java string of a UTF-8 text (null for null or when it cannot be made).
    static jstring string2jstring(JNIEnv* env, const char* text);
};

}  // namespace engine
