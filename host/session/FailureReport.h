#pragma once

#include <string>
#include <vector>

#include "CarriedSaves.h"
#include "engine/message_box.h"

namespace host {

class Recorder;
class SessionLog;

// Writes reports/TIME/ into the data directory when the game raises an assertion or a crash
// signal arrives: the recording up to that moment (recording.txt), the session's log
// (log.txt), the game's files as they were when the session began (saves/infor/,
// saves/temp/), what failed (failure.txt) and how to replay it (README.txt). Nothing else goes
// in: no environment, no paths outside the data directory.
class FailureReport : public engine::MessageBoxSink {
  public:
    // Assertions that repeat (one in a frame callback, say) fill the disk with nothing new.
    static constexpr int kMostReportsPerSession = 5;
    // Game files larger than this are left out of the report.
    static constexpr std::size_t kLargestFileBytes = 4 << 20;

    // Takes the snapshot of the game's files (infor/ and temp/ of the data directory) now.
    FailureReport(const std::string& dataDir, Recorder& recorder, const SessionLog& log);
    ~FailureReport() override;
    FailureReport(const FailureReport&) = delete;
    FailureReport& operator=(const FailureReport&) = delete;

    // Message boxes with this title are the game's assertions; each writes a report.
    void watchAssertions(std::string title);

    // The report folder written, empty when none could be written.
    std::string writeForAssertion(const std::string& text);
    // For a crash handler: only calls that are safe in a signal handler.
    void writeForSignal(int signal);

    const std::string& lastReportDir() const { return lastReportDir_; }
    // The game's files as they were when the session began.
    std::vector<CarriedSaves::File> startFiles() const;
    int reportsWritten() const { return reportsWritten_; }

    // MessageBoxSink
    void show(const std::string& text, const std::string& title) override;

  private:
    struct StartFile {
        std::string relative;  // "infor/infor.txt"
        std::string content;
    };
    void snapshot(const std::string& dataDir);
    // Writes the whole report; the folder's path goes to `dirOut` (FixedPath::kCapacity).
    bool write(const char* failureLine, char* dirOut);
    bool writeSaves(const char* dir) const;

    std::string reportsDir_;
    Recorder& recorder_;
    const SessionLog& log_;
    std::vector<std::string> startDirs_;  // relative, parents first
    std::vector<StartFile> startFiles_;
    std::string assertionTitle_;
    std::string lastReportDir_;
    int reportsWritten_ = 0;
};

}  // namespace host
