#pragma once

#include <memory>
#include <string>

namespace host {

// One game per data folder: two games on one folder would overwrite each other's saves. The
// lock is an flock on a file in the folder, which also holds the holder's process id for the
// message a second game shows. The kernel lets go of an flock when its process ends, however
// it ends, so a lock left by a dead process is simply taken again.
//
// The lock belongs to the open file, which a forked child shares: the child's exit does not
// release the parent's lock (the lock is never released explicitly, only closed).
class DataFolderLock {
  public:
    static constexpr const char* kFileName = "embervale.lock";

    // Locks the existing folder `dir`. Null when another process holds it, with a sentence
    // naming that process in `error`. A file system without flock leaves the folder unlocked:
    // that is logged and the game plays on.
    static std::unique_ptr<DataFolderLock> take(const std::string& dir, std::string& error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace host
