/*
 * Picks the path for a new session's recording and thins out the old ones. startSession() makes
 * the folder, deletes the oldest recordings and then looks for a name not yet in use; it does not
 * create the file. Age is judged by file name alone, not by modification time.
 */
#include "host/session/RecordingFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/core/UtcStamp.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "session-";
constexpr const char* kSuffix = ".txt";

bool isRecordingName(const std::string& name) {
    const std::string prefix = kPrefix;
    const std::string suffix = kSuffix;
    // The strict size test requires something between prefix and suffix, so "session-.txt" is
    // refused, and it keeps the suffix offset from going below zero.
    return name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<std::string> RecordingFolder::recordings() const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isRecordingName(name) && it->is_regular_file(ec))
            names.push_back(name);
    }
    // The names hold the time with fixed widths, so they sort by time.
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = (fs::path(dir_) / name).string();
    return names;
}

void RecordingFolder::removeOldest(std::size_t keep) const {
    std::vector<std::string> existing = recordings();
    std::error_code ec;
    // Written as a sum because size minus keep would wrap around when fewer files exist. With 5
    // files and keep 4, only index 0, the oldest, goes.
    for (std::size_t i = 0; i + keep < existing.size(); ++i)
        fs::remove(existing[i], ec);
}

std::string RecordingFolder::startSession(std::time_t now, std::string& error) const {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!fs::is_directory(dir_, ec)) {
        error = "cannot create the recordings folder '" + dir_ + "'";
        return {};
    }
    removeOldest(kKept - 1);
    char stamp[kUtcStampSize];
    formatUtcStamp(now, stamp);
    const std::string base = (fs::path(dir_) / (kPrefix + std::string(stamp))).string();
    std::string path = base + kSuffix;
    // "_02", "_03", ... sort after the plain name ('_' after '.'), as later sessions of the
    // same second should.
    for (int again = 2; fs::exists(path, ec) && again < 100; ++again)
        path = base + (again < 10 ? "_0" : "_") + std::to_string(again) + kSuffix;
    return path;
}

}  // namespace host
