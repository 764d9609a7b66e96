/*
 * Turns formatted or plain text into lines and hands them to stderr and to the registered sinks.
 * Messages from both entry points pass through emit, under a mutex that also guards the sink list
 * and the stderr switch. Sinks are raw pointers, so each must be removed before it dies, as the
 * capturing sink does in its destructor.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    // Recursive: a sink may itself log (the message box logs through the same path).
    std::recursive_mutex mutex;
    std::vector<LogSink*> sinks;
    bool stderrEnabled = true;
};

LogState& state() {
    // Built on first use, so constructors of static objects elsewhere can already log.
    static LogState s;
    return s;
}

void stripTrailingNewlines(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

void emit(std::string line) {
    stripTrailingNewlines(line);
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.stderrEnabled)
        std::fprintf(stderr, "%s\n", line.c_str());
    // A copy, so a sink that removes itself while writing does not disturb the loop.
    const std::vector<LogSink*> sinks = s.sinks;
    // Sinks run with the lock held, so a slow one holds up messages from other threads.
    for (LogSink* sink : sinks)
        sink->write(line);
}

}  // namespace

void log(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // formatting.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        // One byte extra for the terminator, cut off afterwards: the number 42 needs 2, gets 3 and
        // ends at 2. A formatting error gives a negative count and leaves the line empty, but it
        // is still emitted.
        line.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    emit(std::move(line));
}

void logText(const std::string& text) {
    emit(text);
}

void Log::addSink(LogSink* sink) {
    if (!sink)
        return;
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // A sink added twice would receive each line twice.
    if (std::find(s.sinks.begin(), s.sinks.end(), sink) == s.sinks.end())
        s.sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::setStderrEnabled(bool on) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.stderrEnabled = on;
}

bool Log::isStderrEnabled() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.stderrEnabled;
}

CaptureLogSink::CaptureLogSink() {
    Log::addSink(this);
}

CaptureLogSink::~CaptureLogSink() {
    Log::removeSink(this);
}

bool CaptureLogSink::contains(const std::string& text) const {
    return count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one. An empty text matches
// every line.
std::size_t CaptureLogSink::count(const std::string& text) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(),
        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace engine
