/*
 * Keeps the newest log output in a ring of kCapacity bytes. Each line is scrubbed of hidden paths,
 * ended with a newline and copied in at head_, which goes back to the start when it reaches the
 * end. From then on head_ is also where the oldest byte lies, so both readers begin there.
 */
#include "host/session/SessionLog.h"

#include <algorithm>
#include <cstring>

#include "host/core/SignalSafeIo.h"

namespace host {

SessionLog::SessionLog(std::vector<std::pair<std::string, std::string>> hiddenPaths)
    : hiddenPaths_(std::move(hiddenPaths)), buffer_(new char[kCapacity]) {
    // An empty path would match everywhere; a path inside another must wait for the longer.
    hiddenPaths_.erase(std::remove_if(hiddenPaths_.begin(), hiddenPaths_.end(),
                                      [](const auto& hidden) { return hidden.first.empty(); }),
                       hiddenPaths_.end());
    std::stable_sort(hiddenPaths_.begin(), hiddenPaths_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    engine::Log::addSink(this);
}

SessionLog::~SessionLog() {
    engine::Log::removeSink(this);
}

std::string SessionLog::scrub(std::string line) const {
    for (const auto& [path, placeholder] : hiddenPaths_) {
        std::size_t at = 0;
        while ((at = line.find(path, at)) != std::string::npos) {
            line.replace(at, path.size(), placeholder);
            // The search resumes after the placeholder, so one that contained its own path would
            // not be replaced forever.
            at += placeholder.size();
        }
    }
    return line;
}

void SessionLog::write(const std::string& line) {
    const std::string kept = scrub(line) + '\n';
    append(kept.data(), kept.size());
}

void SessionLog::append(const char* bytes, std::size_t length) {
    if (length > kCapacity) {
        bytes += length - kCapacity;
        length = kCapacity;
    }
    while (length > 0) {
        const std::size_t room = std::min(length, kCapacity - head_);
        std::memcpy(buffer_.get() + head_, bytes, room);
        head_ += room;
        bytes += room;
        length -= room;
        // Resetting at once keeps head_ below kCapacity; an exact fill leaves head_ at 0, and the
        // readers take the whole buffer as the older part.
        if (head_ == kCapacity) {
            head_ = 0;
            wrapped_ = true;
        }
    }
}

std::string SessionLog::text() const {
    std::string out;
    // After a wrap the first line may be the end of one that was partly overwritten.
    if (wrapped_)
        out.append(buffer_.get() + head_, kCapacity - head_);
    out.append(buffer_.get(), head_);
    return out;
}

bool SessionLog::writeTo(int fd) const {
    if (wrapped_ && !writeAll(fd, buffer_.get() + head_, kCapacity - head_))
        return false;
    return writeAll(fd, buffer_.get(), head_);
}

}  // namespace host
