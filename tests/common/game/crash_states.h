#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/game/recording_file_operations.h"

namespace testing_env {

// What a folder tree holds: files (path -> bytes) and folders, paths relative to its root.
struct DiskImage {
    std::map<std::string, std::string> files;
    std::set<std::string> folders;

    bool operator==(const DiskImage& other) const {
        return files == other.files && folders == other.folders;
    }
    bool operator<(const DiskImage& other) const {
        return files != other.files ? files < other.files : folders < other.folders;
    }
    // The tree under `root` (empty when it does not exist).
    static DiskImage read(const std::string& root);
    // Replaces everything under `root` with this image.
    bool write(const std::string& root) const;
    std::string describe() const;
};

// The states a power cut may leave on the disk while a recorded sequence of file operations
// runs, after the rules POSIX gives (and no more):
// - data written to a file after its last sync may be absent, or present only in part (the
//   first half of the write, alone or over the older bytes), or present;
// - a creation, rename or removal not followed by a sync of its folder may be undone;
// - operations on one name stay in order: a later one is never kept while an earlier one is
//   undone.
// The starting tree is taken as durable. Operations use paths relative to the same root.
class CrashStates {
  public:
    CrashStates(DiskImage start, std::vector<FileOperation> operations);

    std::size_t crashPoints() const { return operations_.size() + 1; }
    // Calls `visit` with every distinct state a power cut after the first `done` operations
    // may leave.
    void forEachState(std::size_t done, const std::function<void(const DiskImage&)>& visit) const;

  private:
    DiskImage start_;
    std::vector<FileOperation> operations_;
};

// The operations with `root` + "/" taken off the front of every path.
std::vector<FileOperation> relativeTo(const std::string& root,
                                      const std::vector<FileOperation>& operations);

}  // namespace testing_env
