#include "FileOperations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/file_utils.h"

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens `path` for writing without following a link: a link at the name (which may point
// anywhere outside the data folder) is removed and a file of our own takes its place.
int openForWriting(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
        fd = ::open(path.c_str(), flags | O_EXCL, 0644);
    return fd;
}

class SystemFileOperations : public FileOperations {
  public:
    bool writeFile(const std::string& path, std::string_view bytes, bool sync) override {
        // Not opened to a zero length: on ext4 a file cut to nothing and written again is
        // pushed to the disk at close, which costs a plain write most of its time. The bytes
        // overwrite the old ones and the file is cut to the new length after.
        const int fd = openForWriting(path);
        if (fd < 0)
            return false;
        const bool written = writeAll(fd, bytes) &&
                             ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
                             (!sync || ::fsync(fd) == 0);
        // A failed close can report a failed write-back: it counts as a failed write.
        const bool closed = ::close(fd) == 0;
        return written && closed;
    }
    bool syncFile(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    }
    bool rename(const std::string& from, const std::string& to) override {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    bool remove(const std::string& path) override { return std::remove(path.c_str()) == 0; }
    bool makeDirectories(const std::string& path) override {
        return engine::FileUtils::makeDirectories(path);
    }
    bool syncDirectory(const std::string& path) override {
        const int fd =
            ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    }
};

}  // namespace

FileOperations& FileOperations::system() {
    static SystemFileOperations operations;
    return operations;
}
