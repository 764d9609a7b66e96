#include "DataDirectory.h"

#include <fcntl.h>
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

// A directory can exist and still refuse files (read-only mount, foreign owner); without this
// the game would start and every save would fail.
bool DataDirectory::probeWrite(const fs::path& dir, std::string& error) {
    const fs::path probe = dir / (".embervale-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
