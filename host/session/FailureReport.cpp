/*
 * Keeps the game's files as they were at construction in memory, and on a failure writes them into
 * a new folder with the recording, the log and the failure line. Construction therefore has to
 * come before the session changes any saves. Assertions arrive through the message box sink and
 * signals through writeForSignal; both end in write, which shares one report limit between them.
 * From there on, paths and text are built in FixedPath and plain buffers rather than in new
 * strings, since a signal can arrive while the heap is in use.
 */
#include "host/session/FailureReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log.h"
#include "host/core/SignalSafeIo.h"
#include "host/core/UtcStamp.h"
#include "host/session/Recorder.h"
#include "host/session/SessionLog.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The game's own files: its information file and its saves.
constexpr const char* kGameFolders[] = {"infor", "temp"};

// Ends without a newline because write puts the failure line straight after it; the newlines that
// open kReadmeTail close that line.
constexpr const char* kReadmeHead =
    "Embervale failure report\n"
    "========================\n"
    "\n"
    "What failed: ";

// The names listed here have to match the ones write and writeSaves create.
constexpr const char* kReadmeTail =
    "\n"
    "\n"
    "What is in this folder:\n"
    "  recording.txt  your touches in this session up to the failure, as an automation script\n"
    "  log.txt        the game's log of the session\n"
    "  saves/         the game's saves and information file as they were when the session began\n"
    "  failure.txt    the failure, for the replay to recognise it\n"
    "\n"
    "Nothing else is in it: no other files of yours, nothing about your computer.\n"
    "\n"
    "To send it, pack the whole folder (zip or tar) and attach it to your bug report.\n"
    "\n"
    "To replay it (a developer):\n"
    "  embervale --replay-report THIS_FOLDER\n"
    "starts the game headless with these saves in a fresh data folder, plays the recording and\n"
    "exits with 1 when the failure happens again, 0 when it does not.\n";

// Returns string literals, so nothing is allocated; other signals get the plain word "signal".
const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

// "signal: 11 (SIGSEGV)".
FixedPath signalLine(int signal) {
    // Ten digits are enough for a 32-bit value, plus the terminator. The digits are filled in from
    // the back: 15 stores '5', then '1' before it, and the line reads "signal: 15 (signal)".
    char number[12];
    char* end = number + sizeof number - 1;
    *end = '\0';
    char* p = end;
    unsigned value = static_cast<unsigned>(signal);
    // The body runs at least once so that 0 is printed as "0" rather than as nothing.
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && p > number);
    FixedPath line("signal: ");
    line.append(p).append(" (").append(signalName(signal)).append(")");
    return line;
}

}  // namespace

FailureReport::FailureReport(const std::string& dataDir, Recorder& recorder, const SessionLog& log)
    : reportsDir_((fs::path(dataDir) / "reports").string()), recorder_(recorder), log_(log) {
    snapshot(dataDir);
}

// A non-empty title also marks that this object is registered as a sink. It has to be removed
// here, or the message boxes would keep a pointer to a destroyed object.
FailureReport::~FailureReport() {
    if (!assertionTitle_.empty())
        engine::MessageBoxes::removeSink(this);
}

std::vector<CarriedSaves::File> FailureReport::startFiles() const {
    std::vector<CarriedSaves::File> files;
    for (const StartFile& file : startFiles_)
        files.push_back({file.relative, file.content});
    return files;
}

void FailureReport::snapshot(const std::string& dataDir) {
    for (const char* folder : kGameFolders) {
        const fs::path root = fs::path(dataDir) / folder;
        std::error_code ec;
        // A folder the game has not made yet is left out, so the report's saves do not show it
        // either.
        if (!fs::is_directory(root, ec))
            continue;
        startDirs_.push_back(folder);
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            // Paths are kept relative to the data folder, with forward slashes: a file a.txt in
            // the temp folder becomes "temp/a.txt". writeSaves joins them to its own folder.
            const std::string relative =
                (fs::path(folder) / it->path().lexically_relative(root)).generic_string();
            // Links are not followed: what one points at is not the game's own file.
            const fs::file_status status = it->symlink_status(ec);
            if (fs::is_directory(status)) {
                startDirs_.push_back(relative);
                continue;
            }
            if (!fs::is_regular_file(status))
                continue;
            // When the size cannot be read, file_size returns the largest possible value, so such
            // a file is left out here too.
            if (it->file_size(ec) > kLargestFileBytes) {
                engine::log("FailureReport Waring : %s is too large for a report, left out",
                            relative.c_str());
                continue;
            }
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            startFiles_.push_back({relative, content.str()});
        }
    }
    // A parent's path is a prefix of its children's and sorts before them, so "temp" comes ahead
    // of "temp/a" and writeSaves creates folders in an order that works.
    std::sort(startDirs_.begin(), startDirs_.end());
}

void FailureReport::watchAssertions(std::string title) {
    // The old registration goes first, so that calling this again does not register the object
    // twice. An empty title just ends the watch.
    if (!assertionTitle_.empty())
        engine::MessageBoxes::removeSink(this);
    assertionTitle_ = std::move(title);
    if (!assertionTitle_.empty())
        engine::MessageBoxes::addSink(this);
}

void FailureReport::show(const std::string& text, const std::string& title) {
    // Boxes with another title are not assertions and leave no report.
    if (title == assertionTitle_)
        writeForAssertion(text);
}

std::string FailureReport::writeForAssertion(const std::string& text) {
    // One line, whatever the assertion text holds, so failure.txt stays readable.
    std::string oneLine = text;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    char dir[FixedPath::kCapacity];
    // A false result can also mean that the folder exists but some file in it could not be
    // written; lastReportDir_ then keeps its earlier value.
    if (!write(("assertion: " + oneLine).c_str(), dir))
        return {};
    lastReportDir_ = dir;
    engine::log("FailureReport : the assertion was reported in %s", dir);
    return lastReportDir_;
}

// Uses only buffers on the stack at this level and drops the result of write, as there is no
// caller to tell.
void FailureReport::writeForSignal(int signal) {
    const FixedPath line = signalLine(signal);
    char dir[FixedPath::kCapacity];
    write(line.c_str(), dir);
}

bool FailureReport::write(const char* failureLine, char* dirOut) {
    // dirOut must have room for FixedPath::kCapacity characters. It stays empty if no folder was
    // made, and names the folder once there is one, even when this function later returns false.
    dirOut[0] = '\0';
    if (reportsWritten_ >= kMostReportsPerSession)
        return false;
    // Has to come before the recording is copied below, so that the copy reaches up to the
    // failure.
    recorder_.catchUp();
    if (!makeDirectory(reportsDir_.c_str()))
        return false;
    char stamp[kUtcStampSize];
    formatUtcStamp(std::time(nullptr), stamp);
    // Two failures in one second get "-2", "-3", ... after the time.
    FixedPath dir(reportsDir_.c_str());
    dir.join(stamp);
    // mkdir fails when the name is taken, so creating the folder is itself the test for a free
    // name, with no gap between checking and making.
    bool made = ::mkdir(dir.c_str(), 0755) == 0;
    // The suffix is a single character, which is why it stops at 9: one second has room for nine
    // folders, the plain name and "-2" to "-9".
    for (int suffix = 2; !made && suffix <= 9; ++suffix) {
        const char digit[3] = {'-', static_cast<char>('0' + suffix), '\0'};
        // append changes the path in place, so each try starts again from the reports folder;
        // otherwise the third name would end in "-2-3".
        dir = FixedPath(reportsDir_.c_str());
        dir.join(stamp).append(digit);
        made = ::mkdir(dir.c_str(), 0755) == 0;
    }
    if (!made || !dir.ok())
        return false;
    // Counted only once a folder exists, so attempts that failed earlier do not use up the
    // session's limit.
    ++reportsWritten_;
    std::memcpy(dirOut, dir.c_str(), std::strlen(dir.c_str()) + 1);

    bool ok = copyWholeFile(recorder_.path().c_str(),
                            FixedPath(dir.c_str()).join("recording.txt").c_str());
    const int logFd = ::open(FixedPath(dir.c_str()).join("log.txt").c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok = logFd >= 0 && log_.writeTo(logFd) && ok;
    if (logFd >= 0)
        ::close(logFd);
    // The call stands before `&& ok` here and in the steps around it, so it runs even after an
    // earlier part failed: an incomplete report still holds all that could be written.
    ok = writeSaves(dir.c_str()) && ok;
    FixedPath failure(failureLine);
    failure.append("\n");
    ok = writeWholeFile(FixedPath(dir.c_str()).join("failure.txt").c_str(), failure.c_str(),
                        std::strlen(failure.c_str())) &&
         ok;
    const int readme = ::open(FixedPath(dir.c_str()).join("README.txt").c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (readme >= 0) {
        ok = writeAll(readme, kReadmeHead, std::strlen(kReadmeHead)) && ok;
        ok = writeAll(readme, failureLine, std::strlen(failureLine)) && ok;
        ok = writeAll(readme, kReadmeTail, std::strlen(kReadmeTail)) && ok;
        ::close(readme);
    }
    return ok && readme >= 0;
}

bool FailureReport::writeSaves(const char* dir) const {
    FixedPath saves(dir);
    saves.join("saves");
    // This folder comes first because the snapshot's folders and files all go below it. Without
    // any snapshot it is still created, and stays empty.
    bool ok = makeDirectory(saves.c_str());
    for (const std::string& relative : startDirs_)
        ok = makeDirectory(FixedPath(saves.c_str()).join(relative.c_str()).c_str()) && ok;
    for (const StartFile& file : startFiles_) {
        ok = writeWholeFile(FixedPath(saves.c_str()).join(file.relative.c_str()).c_str(),
                            file.content.data(), file.content.size()) &&
             ok;
    }
    return ok;
}

}  // namespace host
