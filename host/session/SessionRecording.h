#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/geometry.h"
#include "host/session/FailureReport.h"
#include "host/session/Recorder.h"
#include "host/session/SessionLog.h"

namespace host {

// Everything a recorded session keeps: the recording itself, the session's log and the
// failure report it writes on an assertion or a crash signal.
class SessionRecording {
  public:
    struct Settings {
        std::string recordingPath;
        std::string dataDir;       // absolute
        std::string resourcesDir;  // absolute
        engine::Size windowSize;
        // The title of the game's assertion message boxes; empty: no assertion reports.
        std::string assertionTitle;
        // Which window edge the screen keeps to at a point; may be empty.
        Recorder::EdgeOf edgeOf;
    };

    // Null with a reason in `error` when the recording cannot be written.
    static std::unique_ptr<SessionRecording> start(const Settings& settings,
                                                   const engine::Clock& clock, std::string& error);
    ~SessionRecording();
    SessionRecording(const SessionRecording&) = delete;
    SessionRecording& operator=(const SessionRecording&) = delete;

    Recorder& recorder() { return recorder_; }
    FailureReport& reports() { return report_; }
    // The final state as expectations, and the file closed.
    void finish(const std::vector<std::string>& expectations) { recorder_.finish(expectations); }

    // A fingerprint of the content (every file of config/, names and bytes): recordings name
    // it so a replay on other content can be recognised.
    static std::string contentFingerprint(const std::string& resourcesDir);

  private:
    SessionRecording(const Settings& settings, const engine::Clock& clock);

    SessionLog log_;
    Recorder recorder_;
    FailureReport report_;
};

}  // namespace host
