#pragma once

#include <string>
#include <vector>

#include "host/explorer/ExplorerMessages.h"

namespace host::explorer {

// One end of a socket between the explorer's processes: lines of tab-separated fields. Fields
// never hold tabs or newlines (escape() turns them into spaces or a unit separator).
class Channel {
  public:
    explicit Channel(int fd = -1) : fd_(fd) {}

    int fd() const { return fd_; }
    bool send(const std::vector<std::string>& fields) const;
    bool send(const WorkerMessage& message) const { return send(encode(message)); }
    bool send(const CoordinatorMessage& message) const { return send(encode(message)); }
    // Blocks until a whole line arrived; false at the end of the stream.
    bool receive(std::vector<std::string>& fields);
    // Non-blocking side for the coordinator: reads what is there and splits whole lines off.
    // False once the other end has closed.
    bool readAvailable(std::vector<std::vector<std::string>>& lines);

    // Newlines become the unit separator (so a multi-line action travels as one field),
    // tabs become spaces.
    static std::string escape(const std::string& text);
    static std::string unescape(const std::string& text);
    static std::vector<std::string> split(const std::string& text, char separator);
    static std::string join(const std::vector<std::string>& parts, char separator);

  private:
    bool takeLine(std::vector<std::string>& fields);

    int fd_;
    std::string buffer_;
};

}  // namespace host::explorer
