#pragma once

#include <cstddef>

namespace host {

// File work for a crash handler: only calls that are safe in a signal handler (open, read,
// write, mkdir, close), on paths built in fixed buffers.

// Writes all of `length` bytes, retrying after interruptions; false on an error.
bool writeAll(int fd, const char* bytes, std::size_t length);
// Creates or empties the file and writes the bytes into it.
bool writeWholeFile(const char* path, const char* bytes, std::size_t length);
// Copies a file; false when either side fails.
bool copyWholeFile(const char* from, const char* to);
// Creates the directory; true also when it exists.
bool makeDirectory(const char* path);

// A path built piece by piece in a fixed buffer; too long a path is marked as such rather
// than cut.
class FixedPath {
  public:
    static constexpr std::size_t kCapacity = 4096;

    explicit FixedPath(const char* start = "");
    // Appends "/" and the part (just the part when the path is empty).
    FixedPath& join(const char* part);
    // Appends the text as it stands.
    FixedPath& append(const char* text);
    const char* c_str() const { return text_; }
    bool ok() const { return ok_; }

  private:
    char text_[kCapacity];
    std::size_t length_ = 0;
    bool ok_ = true;
};

}  // namespace host
