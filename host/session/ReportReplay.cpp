/*
 * Replays a failure report in a forked child and says whether the failure came back. run() checks
 * the report's files first, then copies its saves into a fresh temporary folder, so the session
 * works on a copy and not on the report. replay() forks, the child runs the recording as a
 * headless script, and judge() turns the way the child ended into a verdict. The fork lets the
 * parent outlive a crash that the recording reproduces. Problems with the report or the setup are
 * printed through unusable().
 */
#include "host/session/ReportReplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/message_box.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The child's word for "the assertion came again"; its other exit codes are the script's.
constexpr int kChildSawAssertion = 3;

// Why `path` is not a plain file of at most `limit` bytes; empty when it is. Links are not
// followed: a report's file must be the file itself.
std::string whyNotPlainFile(const fs::path& path, std::uintmax_t limit) {
    // The phrases returned continue a sentence whose subject the caller supplies, as in "the
    // report's recording.txt is missing".
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status))
        return "is missing";
    if (fs::is_symlink(status))
        return "is a link (only plain files are replayed)";
    if (!fs::is_regular_file(status))
        return "is not a plain file";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return "cannot be read: " + ec.message();
    if (size > limit) {
        return "is too large (" + std::to_string(size) + " bytes, at most " +
               std::to_string(limit) + ")";
    }
    return {};
}

// At most `limit` bytes of `path`.
std::string readAtMost(const fs::path& path, std::uintmax_t limit, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // The buffer is allocated at the full limit and cut down to the bytes read, so memory use
    // follows the limit and not the file's size.
    std::string text(static_cast<std::size_t>(limit), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A file shorter than the limit sets both the end and fail flags, which is a normal read here.
    // A file that did not open sets fail without end and is reported as not ok.
    ok = !in.bad() && (in.good() || in.eof());
    return text;
}

// Copies the report's saves/ into `to`: folders and plain files only, within the size limits.
// Returns why it refused, empty when all was copied.
std::string copySaves(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    std::uintmax_t total = 0;
    fs::recursive_directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(from);
        const std::string shown = "the report's saves/" + relative.generic_string();
        // The link itself is examined, so a link to a folder does not count as a folder; it goes
        // on to the plain file check and is refused there.
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_directory(status)) {
            // The iterator visits a folder before its contents, so the target folder is made
            // before the files that go into it.
            fs::create_directories(to / relative, ec);
            continue;
        }
        if (std::string why = whyNotPlainFile(it->path(), ReportReplay::kLargestSaveBytes);
            !why.empty())
            return shown + " " + why;
        // The file is added to the total before it is copied, so the one that would pass the limit
        // is refused and not written.
        total += fs::file_size(it->path(), ec);
        if (total > ReportReplay::kLargestSavesBytes) {
            return "the report's saves are too large (more than " +
                   std::to_string(ReportReplay::kLargestSavesBytes) + " bytes)";
        }
        if (!ec)
            fs::copy_file(it->path(), to / relative, ec);
    }
    return ec ? "cannot copy the report's saves: " + ec.message() : std::string();
}

// parseFailure() keeps a single line, so an assertion read from a report holds no newline. A
// message box text must be folded the same way before comparing: "a", newline, "b" becomes "a b".
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A fresh, private folder for the replay: its data directory and its screenshots.
std::string makeFreshFolder(std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real folder name.
    std::string pattern = (base / "embervale-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a data directory for the replay: " + std::string(strerror(errno));
        return {};
    }
    return pattern;
}

}  // namespace

std::optional<ReportReplay::Failure> ReportReplay::parseFailure(const std::string& text) {
    // Only the first line counts. Text without a newline is taken whole, since substr accepts npos
    // as a length.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    Failure failure;
    if (line.rfind("assertion: ", 0) == 0) {
        failure.assertion = line.substr(std::strlen("assertion: "));
        // An empty assertion is refused because runChild() uses an empty text to mean that no
        // assertion is being looked for.
        return failure.assertion.empty() ? std::nullopt : std::optional<Failure>(failure);
    }
    if (line.rfind("signal: ", 0) == 0) {
        // A number past any signal (or past int) is no signal; atoi would overflow on it.
        const char* digits = line.c_str() + std::strlen("signal: ");
        int signal = 0;
        // from_chars stops at the first character that is not a digit: "signal: 11" gives 11,
        // "signal: x" leaves end at digits and is refused, and "signal: -6" parses but fails the
        // range test.
        const auto [end, error] = std::from_chars(digits, line.c_str() + line.size(), signal);
        if (error != std::errc() || end == digits || signal <= 0 || signal > kMaxSignal)
            return std::nullopt;
        failure.signal = signal;
        return failure;
    }
    return std::nullopt;
}

std::optional<ReportReplay::Failure> ReportReplay::readFailure(const std::string& reportDir,
                                                               std::string& why) {
    const fs::path failurePath = fs::path(reportDir) / "failure.txt";
    if (std::string problem = whyNotPlainFile(failurePath, kLargestFailureBytes);
        !problem.empty()) {
        why = "the report's failure.txt " + problem;
        return std::nullopt;
    }
    bool read = false;
    const std::string failureText = readAtMost(failurePath, kLargestFailureBytes, read);
    // A failed read and text that does not parse end in the same reason below.
    std::optional<Failure> failure = read ? parseFailure(failureText) : std::nullopt;
    if (!failure)
        why = "the report has no readable failure.txt (\"assertion: TEXT\" or \"signal: N\")";
    return failure;
}

// Prints the reason and hands back the exit code, so callers can report and leave in one
// statement.
int ReportReplay::unusable(const std::string& why) {
    err_ << "embervale: " << why << '\n';
    return kUnusable;
}

int ReportReplay::run(const SessionRunner& runSession) {
    const fs::path report(options_.replayReportDir);
    std::error_code ec;
    if (!fs::is_directory(report, ec))
        return unusable("no report folder at '" + report.string() + "'");
    std::string why;
    const std::optional<Failure> failure = readFailure(report.string(), why);
    if (!failure)
        return unusable(why);
    if (std::string why = whyNotPlainFile(report / "recording.txt", kLargestRecordingBytes);
        !why.empty())
        return unusable("the report's recording.txt " + why);
    // A missing saves folder is accepted, and the replay then starts from an empty data folder. A
    // link is refused even when it leads to a folder, because the status is that of the link.
    const fs::file_status saves = fs::symlink_status(report / "saves", ec);
    if (fs::exists(saves) && !fs::is_directory(saves))
        return unusable("the report's saves is not a plain folder");

    std::string error;
    // The checks above come first so that a report they refuse leaves no temporary folder behind.
    // From here on, a failed setup has to remove root itself.
    const std::string root = makeFreshFolder(error);
    if (root.empty())
        return unusable(error);
    const fs::path dataDir = fs::path(root) / "data";
    fs::create_directory(dataDir, ec);
    if (!ec && fs::is_directory(saves))
        error = copySaves(report / "saves", dataDir);
    if (ec || !error.empty()) {
        fs::remove_all(root, ec);
        return unusable(error.empty() ? "cannot create the replay's data folder" : error);
    }
    const int verdict = replay(runSession, *failure, root);
    // The screenshots the recording took stay for the developer; the rest goes.
    const fs::path shots = fs::path(root) / "screenshots";
    fs::remove_all(dataDir, ec);
    // An empty or missing screenshots folder is not worth keeping, so the whole root goes.
    // Otherwise root stays, holding only what the replay left outside its data folder.
    if (fs::is_directory(shots, ec) && !fs::is_empty(shots, ec)) {
        out_ << "the replay's screenshots are in " << shots.string() << '\n';
    } else {
        fs::remove_all(root, ec);
    }
    return verdict;
}

int ReportReplay::replay(const SessionRunner& runSession, const Failure& failure,
                         const std::string& root) {
    const fs::path report(options_.replayReportDir);
    // Starts from the caller's options, so settings not overridden below carry over to the replay.
    HostOptions child = options_;
    child.headless = true;
    child.scriptPath = (report / "recording.txt").string();
    // Points at the copied saves, which run() must have put in place before this call.
    child.dataDir = (fs::path(root) / "data").string();
    child.screenshotDir = (fs::path(root) / "screenshots").string();
    child.replayReportDir.clear();
    child.recordPath.clear();
    child.noRecord = true;
    child.savesInPlace = true;

    // Text still buffered at the fork would exist in both processes and be printed twice, since
    // the child flushes its copy as well.
    out_.flush();
    err_.flush();
    const pid_t pid = fork();
    // runChild() ends in _exit and does not come back, so only the parent reaches the wait below.
    if (pid == 0)
        runChild(runSession, child, failure);
    int status = 0;
    // A failed fork gives -1 and skips waitpid, so errno still holds the reason from fork.
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    if (!waited)
        return unusable("cannot start the replay: " + std::string(strerror(errno)));
    return judge(status, failure);
}

void ReportReplay::runChild(const SessionRunner& runSession, const HostOptions& options,
                            const Failure& failure) {
    engine::CaptureMessageBoxSink messages;
    int code = runSession(options);
    if (!failure.assertion.empty()) {
        for (const auto& entry : messages.entries()) {
            // Both title and text must match; a box with another assertion's text leaves the code
            // alone. A match replaces the script's own result, so the failure counts as seen even
            // if a script line failed too.
            if (entry.title == assertionTitle_ && oneLine(entry.text) == failure.assertion)
                code = kChildSawAssertion;
        }
    }
    // _exit does not flush streams, so anything the child printed would be lost without this.
    out_.flush();
    err_.flush();
    // Straight out: the parent owns everything the process had before the fork.
    _exit(code);
}

int ReportReplay::judge(int status, const Failure& failure) {
    // Death by any signal gives kRecurred, and only the message tells the expected signal from
    // another. If the report was an assertion and the replay dies of signal 11, say, it reads as a
    // different failure.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == failure.signal) {
            out_ << "the failure recurred: the replay ended with signal " << signal << '\n';
        } else {
            out_ << "a different failure: the replay ended with signal " << signal << '\n';
        }
        return kRecurred;
    }
    // The exit status is meaningful only after a normal exit; anything else counts as unusable.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kUnusable;
    if (code == kChildSawAssertion) {
        out_ << "the failure recurred: the assertion \"" << failure.assertion << "\"\n";
        return kRecurred;
    }
    if (code == kUnusable)
        return unusable("the report's recording could not be replayed");
    // The assertion and unusable codes are handled above, so a nonzero code here is taken as the
    // script stopping early, which the message adds because the recording was then not played to
    // its end.
    out_ << "the failure did not recur"
         << (code == 0 ? std::string() : " (the replay stopped at a failed script line)") << '\n';
    return kDidNotRecur;
}

}  // namespace host
