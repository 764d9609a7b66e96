#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace host::explorer {

// The folder where the explorer's processes leave their saves, and the explorer's processes
// themselves: while one exists, a SIGINT or SIGTERM to the process that made it kills every
// process adopted into the explorer's process group, removes the folder and exits with a
// failure, so a stopped run leaves nothing behind. One at a time per process.
class WorkDirectory {
  public:
    static constexpr const char* kMemoryRoot = "/dev/shm";
    static constexpr const char* kPrefix = "embervale-explore-";

    explicit WorkDirectory(std::string path);
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    const std::string& path() const { return path_; }

    // In memory (where the game's fsync costs nothing) when `memoryRoot` is a writable folder,
    // else a hidden folder under the output directory; either way named after this process.
    static std::string choose(const std::string& outDir,
                              const std::string& memoryRoot = kMemoryRoot);
    // Removes the work folders under `root` left by runs whose process no longer exists;
    // how many it removed.
    static std::size_t removeAbandoned(const std::string& root = kMemoryRoot);

    // What a launch on the save folder `dir` can read of it: every file's name and bytes, in
    // the order of their names, but the lock file (whose process id only names a holder in the
    // refusal when it is held). Two folders with the same contents launch alike. Empty when the
    // folder could not be read whole.
    static std::string saveContents(const std::string& dir);

    // Called right after a fork, in the child and in the parent (`child` its pid), so the child
    // is in the group before it forks in turn. The first child adopted leads the group.
    static void enterProcessGroup();
    static void adoptIntoProcessGroup(pid_t child);

  private:
    static void onStopSignal(int signal);

    std::string path_;
};

}  // namespace host::explorer
