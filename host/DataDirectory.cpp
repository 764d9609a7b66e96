#include "DataDirectory.h"

#include <cstdlib>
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
        std::error_code ec;
        fs::create_directories(path, ec);
        if (!fs::is_directory(path, ec)) {
            error = "cannot create the directory '" + path.string() + "'" +
                    (ec ? ": " + ec.message() : std::string());
            return false;
        }
    }
    return true;
}

std::string DataDirectory::normalise(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

}  // namespace host
