#include "host/core/DataDirectory.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

std::string DataDirectory::defaultPath(const char* xdgDataHome, const char* home) {
    // The XDG rules say a relative value is invalid and must be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return normalise(xdgDataHome) + "/embervale";
    if (home && home[0] != '\0')
        return normalise(home) + "/.local/share/embervale";
    return "./embervale-data";
}

std::string DataDirectory::defaultPathFromEnvironment() {
    return defaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool DataDirectory::prepare(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "the data directory name is empty";
        return false;
    }
    for (const char* sub : {"", "infor", "temp"}) {
        const fs::path path = sub[0] ? fs::path(dir) / sub : fs::path(dir);
        // The reason is the creation's: asking afterwards whether the directory is there
        // would replace it with "no such file or directory".
        std::error_code created;
        fs::create_directories(path, created);
        std::error_code checked;
        if (!fs::is_directory(path, checked)) {
            const std::error_code& why = created ? created : checked;
            error = "cannot create the directory '" + path.string() + "'" +
                    (why ? ": " + why.message() : std::string(": a file has that name"));
            return false;
        }
        if (!probeWrite(path, error))
            return false;
    }
    return true;
}

namespace {

constexpr const char* kProbePrefix = ".embervale-probe-";

// The process id a probe file's name carries; 0 for any other name.
pid_t probeOwner(const std::string& name) {
    if (name.rfind(kProbePrefix, 0) != 0)
        return 0;
    const std::string digits = name.substr(std::strlen(kProbePrefix));
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void DataDirectory::removeStaleProbes(const fs::path& dir) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const pid_t owner = probeOwner(entry.path().filename().string());
        if (owner > 0 && !entry.is_directory(ec) && processIsGone(owner))
            ::unlink(entry.path().c_str());
    }
}

// A directory can exist and still refuse files (read-only mount, foreign owner); without this
// the game would start and every save would fail.
bool DataDirectory::probeWrite(const fs::path& dir, std::string& error) {
    // A start killed between creating and removing its probe left one behind.
    removeStaleProbes(dir);
    const fs::path probe = dir / (kProbePrefix + std::to_string(::getpid()));
    // Never through a link someone left under the probe's name.
    ::unlink(probe.c_str());
    const int fd =
        ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write in the directory '" + dir.string() + "': " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string DataDirectory::normalise(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string DataDirectory::makeTemporary(const std::string& prefix, std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a data directory for the replay: " + std::string(strerror(errno));
        return {};
    }
    return pattern;
}

}  // namespace host
