/*
 * Gives native code its access to the Java VM. The stored VM pointer must be set first; getEnv
 * derives the calling thread's environment from it, attaching the thread when necessary, and the
 * static method lookup builds on that. Exceptions are cleared and logged in one place, which
 * itself uses the string conversion to read the description. Strings are converted in both
 * directions between UTF-8 and Java's UTF-16, with surrogate pairs joined or split on the way.
 */
#include "JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace {

std::atomic<JavaVM*> g_javaVM{nullptr};
pthread_key_t g_detachKey;
// Makes sure the key is created once, even if several threads attach at the same time.
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

// Threads this library attached are detached when they end, so the VM can shut down.
void detachOnThreadExit(void* /*value*/) {
    if (JavaVM* vm = g_javaVM.load())
        vm->DetachCurrentThread();
}

void makeDetachKey() {
    pthread_key_create(&g_detachKey, detachOnThreadExit);
}

// Java's "modified UTF-8" differs from standard UTF-8 for NUL and characters outside the BMP,
// so strings cross as UTF-16 and are converted here.
void appendUtf8(std::string& out, std::uint32_t code) {
    // The range of the code picks one to four bytes: the first holds the top bits and a length
    // mark, the others six bits each. For example 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
    // 0x29).
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::vector<jchar> utf8ToUtf16(const char* text) {
    std::vector<jchar> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        // The replacement character stands unless a lead byte is recognised, so a stray
        // continuation byte or one from 0xF8 up becomes one 0xFFFD.
        std::uint32_t code = 0xFFFD;
        int extra = 0;
        if (*s < 0x80) {
            code = *s;
        } else if ((*s & 0xE0) == 0xC0) {
            code = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            code = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            code = *s & 0x07;
            extra = 3;
        }
        ++s;
        for (int i = 0; i < extra; ++i, ++s) {
            // The terminating zero fails this test too, so a sequence cut off by the end of the
            // text never reads past it.
            if ((*s & 0xC0) != 0x80) {  // truncated sequence: replace, resync on this byte
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (*s & 0x3F);
        }
        // Codes beyond 16 bits become a surrogate pair. For 0x1F600 the remainder is 0xF600, whose
        // upper part 0x3D gives 0xD83D and lower part 0x200 gives 0xDE00.
        if (code >= 0x10000 && code <= 0x10FFFF) {
            code -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            // Four bytes can encode values above 0x10FFFF, which have no UTF-16 form and are
            // replaced.
            out.push_back(static_cast<jchar>(code > 0xFFFF ? 0xFFFD : code));
        }
    }
    return out;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_javaVM.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_javaVM.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_javaVM.load();
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // A thread that is already attached is used as it is and not marked for detaching here, since
    // its attachment belongs to someone else.
    if (state == JNI_OK)
        return env;
    if (state != JNI_EDETACHED) {
        engine::log("Error : JniHelper::getEnv ---> GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        engine::log("Error : JniHelper::getEnv ---> could not attach the thread");
        return nullptr;
    }
    pthread_once(&g_detachKeyOnce, makeDetachKey);
    // The key's destructor runs at thread exit only for a non-null value; the environment pointer
    // serves as that mark and is not read back.
    pthread_setspecific(g_detachKey, env);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Reset first, so that after a failure the caller holds no environment or class from an
    // earlier lookup.
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (!env)
        return false;
    jclass classID = env->FindClass(className);
    // A failed lookup leaves an exception pending; it must be cleared before the next JNI call.
    // The clearing comes first in the condition so that it runs in either case.
    if (clearPendingException(env, className) || !classID) {
        engine::log("Error : JniHelper ---> class %s not found", className);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (clearPendingException(env, methodName) || !methodID) {
        engine::log("Error : JniHelper ---> static method %s%s of %s not found", methodName,
                    signature, className);
        env->DeleteLocalRef(classID);
        return false;
    }
    info.env = env;
    // On success the caller takes over this local class reference and must delete it; on failure
    // there is nothing to delete.
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck())
        return false;
    jthrowable error = env->ExceptionOccurred();
    // The exception is fetched and then cleared before its text is read, because the lookups and
    // the call below are not allowed while one is pending.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (error) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;")
                           : nullptr;
        if (toString) {
            auto description = static_cast<jstring>(env->CallObjectMethod(error, toString));
            // toString can throw as well. That second exception is dropped and the default text
            // stays, so nothing is pending on return.
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                text = jstring2string(env, description);
            if (description)
                env->DeleteLocalRef(description);
        } else if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
        if (throwableClass)
            env->DeleteLocalRef(throwableClass);
        env->DeleteLocalRef(error);
    }
    engine::log("Error : JniHelper ---> Java exception in %s: %s", where ? where : "?",
                text.c_str());
    return true;
}

// A null environment or string, or characters the VM cannot provide, gives an empty string.
std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (!env || !text)
        return "";
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars)
        return "";
    std::string out;
    for (jsize i = 0; i < length; ++i) {
        std::uint32_t code = chars[i];
        // A high surrogate followed by a low one is joined into one code, and the extra step skips
        // the second unit. 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, code);
    }
    // Each successful GetStringChars needs this release, or the VM may keep the copy or the pinned
    // string.
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring JniHelper::string2jstring(JNIEnv* env, const char* text) {
    if (!env || !text)
        return nullptr;
    const std::vector<jchar> utf16 = utf8ToUtf16(text);
    // An empty vector may have a null data pointer, so an empty text passes this address with
    // length 0 instead.
    static const jchar kNone = 0;
    jstring result =
        env->NewString(utf16.empty() ? &kNone : utf16.data(), static_cast<jsize>(utf16.size()));
    if (clearPendingException(env, "string2jstring"))
        return nullptr;
    // The result is a local reference owned by the caller; null means null input or a failed
    // allocation.
    return result;
}

}  // namespace engine
