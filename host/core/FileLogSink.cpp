/*
 * Creates a log file and appends each line to it with a newline until the object is destroyed.
 */
#include "host/core/FileLogSink.h"

#include <cerrno>
#include <cstring>

namespace host {

std::unique_ptr<FileLogSink> FileLogSink::open(const std::string& path, std::string& error) {
    // Mode "w" empties a file that is already there, so the log holds one run.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write the log file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FileLogSink>(new FileLogSink(file));
}

FileLogSink::~FileLogSink() {
    std::fclose(file_);
}

void FileLogSink::write(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

}  // namespace host
