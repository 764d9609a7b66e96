/*
 * Passes a message to the log and then to every registered sink. The sinks sit in one process-wide
 * list of raw pointers guarded by a mutex; the list doesn't own them, so a sink must be removed
 * before it is destroyed. CaptureMessageBoxSink does so by registering in its constructor and
 * leaving in its destructor.
 */
#include "engine/message_box.h"

#include <algorithm>
#include <mutex>

#include "engine/log.h"

namespace engine {

namespace {

struct BoxState {
    std::mutex mutex;
    std::vector<MessageBoxSink*> sinks;
};

BoxState& state() {
    static BoxState s;
    return s;
}

}  // namespace

void messageBox(const std::string& text, const std::string& title) {
    // Logged first, so the message is on record even when no sink shows it.
    logText("MessageBox [" + title + "]: " + text);
    std::vector<MessageBoxSink*> sinks;
    {
        BoxState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        sinks = s.sinks;
    }
    // The mutex is free again here, so a sink may add or remove sinks, or post another message,
    // without deadlock.
    for (MessageBoxSink* sink : sinks)
        sink->show(text, title);
}

void MessageBoxes::addSink(MessageBoxSink* sink) {
    if (!sink)
        return;
    BoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (std::find(s.sinks.begin(), s.sinks.end(), sink) == s.sinks.end())
        s.sinks.push_back(sink);
}

void MessageBoxes::removeSink(MessageBoxSink* sink) {
    BoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

CaptureMessageBoxSink::CaptureMessageBoxSink() {
    MessageBoxes::addSink(this);
}

CaptureMessageBoxSink::~CaptureMessageBoxSink() {
    MessageBoxes::removeSink(this);
}

bool CaptureMessageBoxSink::containsText(const std::string& text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
}

}  // namespace engine
