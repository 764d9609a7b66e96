#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/log.h"

namespace host {

// Writes every log line to a file (--log FILE), flushed line by line so that the file tells
// how far a run came even when the process is killed.
class FileLogSink : public engine::LogSink {
  public:
    // Null, with the system's reason in `error`, when the file cannot be opened for writing.
    static std::unique_ptr<FileLogSink> open(const std::string& path, std::string& error);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void write(const std::string& line) override;

  private:
    explicit FileLogSink(std::FILE* file) : file_(file) {}

    std::FILE* file_;
};

}  // namespace host
