/*
 * Replays a failure report in a child process and says whether the failure came back. The parent
 * checks the report, copies its saves to a temporary data directory and forks; the child runs the
 * recorded session and answers with its exit code or the signal that ends it. The parent then
 * removes the directory and judges that status. Forking lets the replay crash without taking the
 * parent along.
 */
#include "ReportReplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "DataDirectory.h"
#include "engine/message_box.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The child's word for "the assertion came again"; its other exit codes are the script's.
constexpr int kChildSawAssertion = 3;

std::string readFile(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that did not open leaves the stream failed without end-of-file, which gives false; an
    // empty file still counts as read.
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

// A report holds its assertion on a single line, so a message "a\nb" has to become "a b" before
// the two are compared.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

// Only the first line counts, with or without a carriage return. "signal: 11" gives signal 11;
// "signal: abc" gives nothing, because atoi returns 0 for it.
std::optional<ReportReplay::Failure> ReportReplay::parseFailure(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    Failure failure;
    if (line.rfind("assertion: ", 0) == 0) {
        failure.assertion = line.substr(std::strlen("assertion: "));
        return failure.assertion.empty() ? std::nullopt : std::optional<Failure>(failure);
    }
    if (line.rfind("signal: ", 0) == 0) {
        const int signal = std::atoi(line.c_str() + std::strlen("signal: "));
        if (signal <= 0)
            return std::nullopt;
        failure.signal = signal;
        return failure;
    }
    return std::nullopt;
}

int ReportReplay::unusable(const std::string& why) {
    err_ << "embervale: " << why << '\n';
    return kUnusable;
}

int ReportReplay::run(const SessionRunner& runSession) {
    const fs::path report(options_.replayReportDir);
    std::error_code ec;
    if (!fs::is_directory(report, ec))
        return unusable("no report folder at '" + report.string() + "'");
    bool read = false;
    const std::string failureText = readFile(report / "failure.txt", read);
    const std::optional<Failure> failure = read ? parseFailure(failureText) : std::nullopt;
    if (!failure)
        return unusable(
            "the report has no readable failure.txt (\"assertion: TEXT\" or "
            "\"signal: N\")");
    if (!fs::is_regular_file(report / "recording.txt", ec))
        return unusable("the report has no recording.txt");

    std::string error;
    const std::string dataDir = DataDirectory::makeTemporary("embervale-replay", error);
    if (dataDir.empty())
        return unusable(error);
    // The replay works on a copy of the saves, so what it writes does not change the report. A
    // report without saves starts from an empty directory.
    if (fs::is_directory(report / "saves", ec))
        fs::copy(report / "saves", dataDir, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(dataDir, ec);
        return unusable("cannot copy the report's saves: " + ec.message());
    }

    HostOptions child = options_;
    child.headless = true;
    child.scriptPath = (report / "recording.txt").string();
    child.dataDir = dataDir;
    child.replayReportDir.clear();
    child.recordPath.clear();
    child.noRecord = true;
    child.savesInPlace = true;

    // Text still buffered at the fork would exist in both processes and be printed twice.
    out_.flush();
    err_.flush();
    const pid_t pid = fork();
    // runChild ends in _exit, so only the parent goes on past this line.
    if (pid == 0)
        runChild(runSession, child, *failure);
    int status = 0;
    // A failed fork gives -1 and skips the wait. The data directory may be removed only after
    // this, as the child uses it until it ends.
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    fs::remove_all(dataDir, ec);
    if (!waited)
        return unusable("cannot start the replay: " + std::string(strerror(errno)));
    return judge(status, *failure);
}

void ReportReplay::runChild(const SessionRunner& runSession, const HostOptions& options,
                            const Failure& failure) {
    // Collects message boxes during the session so that their texts can be searched afterwards.
    engine::CaptureMessageBoxSink messages;
    int code = runSession(options);
    // For a signal failure there is nothing to look for here: the parent reads the signal from the
    // wait status. An assertion match replaces the session's own exit code.
    if (!failure.assertion.empty()) {
        for (const auto& entry : messages.entries()) {
            if (entry.title == assertionTitle_ && oneLine(entry.text) == failure.assertion)
                code = kChildSawAssertion;
        }
    }
    out_.flush();
    err_.flush();
    // Straight out: the parent owns everything the process had before the fork.
    _exit(code);
}

int ReportReplay::judge(int status, const Failure& failure) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == failure.signal) {
            out_ << "the failure recurred: the replay ended with signal " << signal << '\n';
        } else {
            out_ << "a different failure: the replay ended with signal " << signal << '\n';
        }
        return kRecurred;
    }
    // A child that ended neither by signal nor by a normal exit is treated as an unusable report.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kUnusable;
    if (code == kChildSawAssertion) {
        out_ << "the failure recurred: the assertion \"" << failure.assertion << "\"\n";
        return kRecurred;
    }
    if (code == kUnusable)
        return unusable("the report's recording could not be replayed");
    out_ << "the failure did not recur"
         << (code == 0 ? std::string() : " (the replay stopped at a failed script line)") << '\n';
    return kDidNotRecur;
}

}  // namespace host
