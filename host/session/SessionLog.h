#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace host {

// The log of the session for a failure report: the last kCapacity bytes of log lines, kept in
// a buffer allocated once, so a crash handler can write it out without allocating. Paths the
// report must not reveal (the data directory, the content, the home directory) are replaced
// by placeholders as the lines arrive. Registers itself as a log sink while it lives.
class SessionLog : public engine::LogSink {
  public:
    static constexpr std::size_t kCapacity = 1 << 20;

    // Each pair is (path, placeholder); longer paths are replaced first.
    explicit SessionLog(std::vector<std::pair<std::string, std::string>> hiddenPaths);
    ~SessionLog() override;
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    void write(const std::string& line) override;
    // The kept lines, oldest first.
    std::string text() const;
    // Writes the kept lines to a file descriptor; safe in a signal handler.
    bool writeTo(int fd) const;

    // The line with every hidden path replaced.
    std::string scrub(std::string line) const;

  private:
    void append(const char* bytes, std::size_t length);

    std::vector<std::pair<std::string, std::string>> hiddenPaths_;
    std::unique_ptr<char[]> buffer_;
    std::size_t head_ = 0;  // where the next byte goes
    bool wrapped_ = false;
};

}  // namespace host
