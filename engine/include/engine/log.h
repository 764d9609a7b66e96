#pragma once

#include <string>
#include <vector>

namespace engine {

// printf-style log line; every sink gets it (stderr by default).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs a text as it stands (never used as a format).
void logText(const std::string& text);

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(const std::string& line) = 0;
};

class Log {
  public:
    static void addSink(LogSink* sink);
    static void removeSink(LogSink* sink);
    // The stderr sink is on by default; tests and benchmarks may switch it off.
    static void setStderrEnabled(bool on);
    static bool isStderrEnabled();
};

// Keeps every line while it lives (registers itself on construction).
class CaptureLogSink : public LogSink {
  public:
    CaptureLogSink();
    ~CaptureLogSink() override;
    void write(const std::string& line) override { lines_.push_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }
    // True when some line contains `text`.
    bool contains(const std::string& text) const;
    // Number of lines that contain `text`.
    std::size_t count(const std::string& text) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

}  // namespace engine
