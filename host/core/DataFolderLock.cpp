/*
 * Takes an flock on a file in the data folder and keeps that file open as long as the lock object
 * lives. take() opens or creates the file and tries the lock without waiting. If it gets the lock
 * it writes its own process id; if refused, it reads the id there to name the holder.
 */
#include "host/core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/log.h"

namespace host {

namespace {

// The process id written in the lock file; empty when there is none (a holder that has not
// written it yet, a file from elsewhere).
std::string recordedHolder(int fd) {
    char text[32] = {};
    // A failed read gives -1, so the loop does not run and the result is empty, as for an empty
    // file. "4321\n" gives "4321".
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
        pid += text[i];
    return pid;
}

void recordHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // A failure is only logged: the id serves messages, and the lock holds without it.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
        engine::log("DataFolderLock Waring : cannot write the process id : %s",
                    std::strerror(errno));
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& dir, std::string& error) {
    const std::string path = (std::filesystem::path(dir) / kFileName).string();
    // No O_TRUNC here: the file may belong to a running holder, whose id the refusal below still
    // has to read.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied at once, since later calls may change errno.
        const int reason = errno;
        if (reason == EWOULDBLOCK) {
            const std::string holder = recordedHolder(fd);
            ::close(fd);
            error = "the data folder " + dir + " is in use by " +
                    (holder.empty() ? std::string("another process") : "process " + holder) +
                    ": one game per data folder (close that game, or give another --data-dir)";
            return nullptr;
        }
        engine::log("DataFolderLock Waring : cannot lock %s (%s) : playing without the lock",
                    path.c_str(), std::strerror(reason));
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
    }
    // Read before recordHolder() overwrites it. The id stays in the file after a release, so this
    // process may find its own.
    const std::string previous = recordedHolder(fd);
    if (!previous.empty() && previous != std::to_string(::getpid()))
        engine::log("DataFolderLock : taking over the lock process %s left", previous.c_str());
    recordHolder(fd);
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

}  // namespace host
