/*
 * Passes each log line to logcat as plain text at info priority.
 */
#ifdef __ANDROID__

#include "LogcatSink.h"

#include <android/log.h>

void LogcatSink::write(const std::string& line) {
    __android_log_write(ANDROID_LOG_INFO, "embervale", line.c_str());
}

#endif
