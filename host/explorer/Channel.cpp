/*
 * Carries messages between processes over a file descriptor, one line per message with tabs
 * between the fields. Sending escapes the fields so their text cannot break that framing. Both
 * ways of receiving collect bytes in buffer_ and cut complete lines from it with takeLine, so a
 * message may arrive in pieces.
 */
#include "host/explorer/Channel.h"

#include <unistd.h>
#include <cerrno>

namespace host::explorer {

// Newlines survive the trip as \x1f, while tabs and carriage returns become spaces for good.
std::string Channel::escape(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '\n')
            c = '\x1f';
        else if (c == '\t' || c == '\r')
            c = ' ';
    }
    return out;
}

std::string Channel::unescape(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\x1f')
            c = '\n';
    return out;
}

// Empty parts are kept: "a,,b" gives three parts, and empty text gives one empty part.
std::vector<std::string> Channel::split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string Channel::join(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? std::string(1, separator) : std::string()) + parts[i];
    return text;
}

// Blocks or loops until the whole line is out; false can leave part of it written.
bool Channel::send(const std::vector<std::string>& fields) const {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "\t" : "") + escape(fields[i]);
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// An unfinished line stays in the buffer for the next read.
bool Channel::takeLine(std::vector<std::string>& fields) {
    const auto end = buffer_.find('\n');
    if (end == std::string::npos)
        return false;
    fields = split(buffer_.substr(0, end), '\t');
    for (std::string& field : fields)
        field = unescape(field);
    buffer_.erase(0, end + 1);
    return true;
}

// The buffer is tried before reading, because an earlier read may have brought several lines and
// waiting for more could block.
bool Channel::receive(std::vector<std::string>& fields) {
    for (;;) {
        if (takeLine(fields))
            return true;
        char chunk[65536];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

// Makes a single read and appends each line completed so far to the caller's list. True with
// nothing added means no full line yet; false means end of input or a real error.
bool Channel::readAvailable(std::vector<std::vector<std::string>>& lines) {
    char chunk[65536];
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    std::vector<std::string> fields;
    while (takeLine(fields))
        lines.push_back(fields);
    return true;
}

}  // namespace host::explorer
