/*
 * Ties a recording, a log and a failure report into one session. start() gathers the starting
 * files, opens the recording with a header naming the window size, the content fingerprint and
 * those files, and only then hooks up assertions and crash signals. The destructor unhooks the
 * crash handler before the members go. The fingerprint hashes the names and bytes of the files
 * directly in config/.
 */
#include "host/session/SessionRecording.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/core/CrashHandler.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The paths a report must not show, with what it shows instead.
std::vector<std::pair<std::string, std::string>> hiddenPaths(
    const SessionRecording::Settings& settings) {
    std::vector<std::pair<std::string, std::string>> hidden{{settings.dataDir, "<data>"},
                                                            {settings.resourcesDir, "<content>"}};
    // HOME counts only as an absolute path longer than "/": with "/" as a hidden path every slash
    // left in the log would turn into "~".
    if (const char* home = std::getenv("HOME"); home && home[0] == '/' && home[1] != '\0')
        hidden.emplace_back(home, "~");
    return hidden;
}

void addToFingerprint(std::uint64_t& hash, const char* bytes, std::size_t length) {
    // FNV-1a, 64 bits: a name for the content, not a defence against anyone.
    for (std::size_t i = 0; i < length; ++i) {
        // Without the cast a signed char holding 0xE9 would be sign-extended and flip the upper 56
        // bits of the hash too.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
}

}  // namespace

SessionRecording::SessionRecording(const Settings& settings, const engine::Clock& clock)
    : log_(hiddenPaths(settings)),
      recorder_(clock, settings.windowSize),
      report_(settings.dataDir, recorder_, log_) {}

std::unique_ptr<SessionRecording> SessionRecording::start(const Settings& settings,
                                                          const engine::Clock& clock,
                                                          std::string& error) {
    std::unique_ptr<SessionRecording> session(new SessionRecording(settings, clock));
    // The replay starts from the files the session started from.
    const std::vector<CarriedSaves::File> startFiles = session->report_.startFiles();
    const std::string carried =
        startFiles.empty()
            ? std::string()
            : "# the game's files as the session began; its replay starts from them:\n" +
                  CarriedSaves::lines(startFiles);
    const Recorder::Header header{settings.windowSize, contentFingerprint(settings.resourcesDir),
                                  carried};
    if (!session->recorder_.open(settings.recordingPath, header, error))
        return nullptr;
    session->recorder_.setEdgeOf(settings.edgeOf);
    session->report_.watchAssertions(settings.assertionTitle);
    // Installed last, so a failed open leaves no handler pointing at a destroyed report. The
    // session lives on the heap, so this address stays good when the unique_ptr moves.
    CrashHandler::install(&session->report_);
    return session;
}

SessionRecording::~SessionRecording() {
    CrashHandler::uninstall();
}

std::string SessionRecording::contentFingerprint(const std::string& resourcesDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(resourcesDir) / "config", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (files.empty())
        return {};
    // Directory order is unspecified; sorting gives the same content the same hash.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = 14695981039346656037ull;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        // The extra byte is the name's terminating zero: it keeps a file "ab" holding "c" apart
        // from a file "a" holding "bc".
        addToFingerprint(hash, name.c_str(), name.size() + 1);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        addToFingerprint(hash, bytes.data(), bytes.size());
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace host
