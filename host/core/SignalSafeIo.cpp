/*
 * File helpers built on bare system calls, plus a path builder that needs no heap. The whole-file
 * functions put their output through writeAll, and failures come back as plain false, with no
 * message or exception.
 */
#include "host/core/SignalSafeIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

// write may take fewer bytes than asked, so the loop moves on by what was written; EINTR repeats
// the same piece.
bool writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeWholeFile(const char* path, const char* bytes, std::size_t length) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes, length);
    // close comes first in the expression so the descriptor is released even after a failed write.
    return ::close(fd) == 0 && written;
}

bool copyWholeFile(const char* from, const char* to) {
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char block[8192];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read of 0 is the end of the source and means success; a negative count is an
            // error.
            ok = got == 0;
            break;
        }
        if (!writeAll(out, block, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return ::close(out) == 0 && ok;
}

bool makeDirectory(const char* path) {
    if (::mkdir(path, 0755) == 0)
        return true;
    struct stat info {};
    return errno == EEXIST && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

FixedPath::FixedPath(const char* start) {
    text_[0] = '\0';
    append(start);
}

FixedPath& FixedPath::join(const char* part) {
    if (length_ > 0 && text_[length_ - 1] != '/')
        append("/");
    return append(part);
}

FixedPath& FixedPath::append(const char* text) {
    const std::size_t length = std::strlen(text);
    // The >= leaves room for the terminator: 4095 characters fit, 4096 do not. After one refusal
    // later appends do nothing, so the text stays a terminated prefix.
    if (!ok_ || length_ + length >= kCapacity) {
        ok_ = false;
        return *this;
    }
    std::memcpy(text_ + length_, text, length + 1);
    length_ += length;
    return *this;
}

}  // namespace host
