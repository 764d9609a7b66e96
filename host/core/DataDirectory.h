#pragma once

#include <filesystem>
#include <string>

namespace host {

// The writable directory where the game keeps its settings (infor/) and saves (temp/).
class DataDirectory {
  public:
    // The desktop default: $XDG_DATA_HOME/embervale when that is an absolute path, else
    // $HOME/.local/share/embervale, else ./embervale-data. Null arguments mean unset.
    static std::string defaultPath(const char* xdgDataHome, const char* home);
    // The default for the running process's environment.
    static std::string defaultPathFromEnvironment();

    // Creates the directory (and its parents) with infor/ and temp/ inside, and checks that a
    // file can be created and removed in each. Returns false with the system's reason in
    // `error` when it cannot.
    static bool prepare(const std::string& dir, std::string& error);

    // A new, private, empty folder under the system's temporary folder, named after `prefix`
    // (for replays in a fresh data folder); empty with the reason in `error` when none can be
    // made.
    static std::string makeTemporary(const std::string& prefix, std::string& error);

    // Without trailing slashes (but "/" stays "/").
    static std::string normalise(std::string dir);

    // Removes the probe files (".embervale-probe-PID") of processes that no longer run: a start
    // killed during its probe leaves one.
    static void removeStaleProbes(const std::filesystem::path& dir);

  private:
    static bool probeWrite(const std::filesystem::path& dir, std::string& error);
};

}  // namespace host
