#pragma once

#include <string>
#include <vector>

#include "FileOperations.h"

namespace testing_env {

// One file operation as the game asked for it.
struct FileOperation {
    enum class Kind { Write, Sync, Rename, Remove, MakeDirectories, SyncDirectory };
    Kind kind;
    std::string path;
    std::string target;  // rename only
    std::string bytes;   // write only
    bool succeeded = true;

    std::string describe() const;
};

// The game's file operations, carried out by the system's and recorded step by step while
// installed (from construction to destruction). A write that syncs is two steps, the write
// and the sync. A fault can be injected at one step: failing it (a sync that fails after its
// write), or ending the process there with exit code 0, as a kill would.
class RecordingFileOperations : public FileOperations {
  public:
    RecordingFileOperations();
    ~RecordingFileOperations() override;
    RecordingFileOperations(const RecordingFileOperations&) = delete;
    RecordingFileOperations& operator=(const RecordingFileOperations&) = delete;

    bool writeFile(const std::string& path, std::string_view bytes, bool sync) override;
    bool syncFile(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool makeDirectories(const std::string& path) override;
    bool syncDirectory(const std::string& path) override;

    const std::vector<FileOperation>& operations() const { return operations_; }
    int steps() const { return static_cast<int>(operations_.size()); }
    // Syncs of files and of folders so far.
    int syncCount() const;
    void clear() { operations_.clear(); }

    // The step (counted from the last clear) that fails, or -1 for none.
    void failAtStep(int step) { failAt_ = step; }
    // The step at which the process ends with exit code 0, or -1 for none.
    void killAtStep(int step) { killAt_ = step; }
    // Every write to a path containing `part` fails (a full disk for those files).
    void failWritesTo(std::string part) { failingWrites_.push_back(std::move(part)); }

  private:
    // Records the step; false when it is to fail.
    bool step(FileOperation operation);
    // Marks the last step as not done; always false.
    bool noteFailure();

    std::vector<FileOperation> operations_;
    int failAt_ = -1;
    int killAt_ = -1;
    std::vector<std::string> failingWrites_;
};

}  // namespace testing_env
