#pragma once

#ifdef __ANDROID__

#include "engine/log.h"

// Sends the game's log lines to the device's log (logcat, tag "embervale"): on a phone nobody
// reads the process's standard error.
class LogcatSink : public engine::LogSink {
  public:
    void write(const std::string& line) override;
};

#endif
