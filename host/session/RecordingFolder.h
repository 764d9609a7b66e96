#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace host {

// The window host's recordings in the data directory (recordings/): one script per session,
// named after the time it began ("session-2026-12-23T13-28-48.txt"), the last kKept kept.
class RecordingFolder {
  public:
    static constexpr std::size_t kKept = 5;

    explicit RecordingFolder(std::string dir) : dir_(std::move(dir)) {}
    const std::string& dir() const { return dir_; }

    // A new, unused path for a session beginning at `now`, after removing the oldest
    // recordings so that, with the new one, kKept remain. Empty with a reason in `error` when
    // the folder cannot be made.
    std::string startSession(std::time_t now, std::string& error) const;
    // The session recordings in the folder, oldest first (other files are not theirs).
    std::vector<std::string> recordings() const;

  private:
    void removeOldest(std::size_t keep) const;

    std::string dir_;
};

}  // namespace host
