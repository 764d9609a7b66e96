/*
 * Stands between the game and the real file operations while an object lives. Each operation is
 * first recorded by step(), which may end the process or report an injected failure, and only then
 * passed to system(). A failure from either source marks the last record as not done and reaches
 * the caller as false.
 */
#include "common/game/recording_file_operations.h"

#include <unistd.h>

#include "KroFileUtiles.h"

namespace testing_env {

std::string FileOperation::describe() const {
    switch (kind) {
        case Kind::Write:
            return "write " + path + " (" + std::to_string(bytes.size()) + " bytes)";
        case Kind::Sync:
            return "fsync " + path;
        case Kind::Rename:
            return "rename " + path + " -> " + target;
        case Kind::Remove:
            return "remove " + path;
        case Kind::MakeDirectories:
            return "mkdir -p " + path;
        case Kind::SyncDirectory:
            return "fsync folder " + path;
    }
    return "?";
}

RecordingFileOperations::RecordingFileOperations() {
    KroFileUtiles::setFileOperations(this);
}

RecordingFileOperations::~RecordingFileOperations() {
    KroFileUtiles::setFileOperations(nullptr);
}

bool RecordingFileOperations::step(FileOperation operation) {
    // The index is the count before the push, so the first operation after clear() is step 0; -1
    // matches none.
    const int index = steps();
    operations_.push_back(std::move(operation));
    // Ends with the operation recorded but not carried out, and without running destructors or
    // flushing streams.
    if (index == killAt_)
        _exit(0);
    return index != failAt_ || noteFailure();
}

int RecordingFileOperations::syncCount() const {
    int count = 0;
    for (const FileOperation& operation : operations_) {
        count += operation.kind == FileOperation::Kind::Sync ||
                 operation.kind == FileOperation::Kind::SyncDirectory;
    }
    return count;
}

// With no steps recorded yet and sync set, failAtStep(0) writes nothing, while failAtStep(1) fails
// the sync with the bytes already written unsynced.
bool RecordingFileOperations::writeFile(const std::string& path, std::string_view bytes,
                                        bool sync) {
    if (!step({FileOperation::Kind::Write, path, "", std::string(bytes)}))
        return false;
    for (const std::string& part : failingWrites_) {
        if (path.find(part) != std::string::npos)
            return noteFailure();
    }
    if (!system().writeFile(path, bytes, false))
        return noteFailure();
    if (!sync)
        return true;
    // Syncing after the fact pushes the same data the writing call would have pushed.
    if (!step({FileOperation::Kind::Sync, path, "", ""}))
        return false;
    return system().writeFile(path, bytes, true) || noteFailure();
}

bool RecordingFileOperations::syncFile(const std::string& path) {
    // When step() returns false, && skips the system call, so an injected failure leaves the disk
    // untouched.
    return step({FileOperation::Kind::Sync, path, "", ""}) &&
           (system().syncFile(path) || noteFailure());
}

bool RecordingFileOperations::rename(const std::string& from, const std::string& to) {
    return step({FileOperation::Kind::Rename, from, to, ""}) &&
           (system().rename(from, to) || noteFailure());
}

bool RecordingFileOperations::remove(const std::string& path) {
    return step({FileOperation::Kind::Remove, path, "", ""}) &&
           (system().remove(path) || noteFailure());
}

bool RecordingFileOperations::makeDirectories(const std::string& path) {
    return step({FileOperation::Kind::MakeDirectories, path, "", ""}) &&
           (system().makeDirectories(path) || noteFailure());
}

bool RecordingFileOperations::syncDirectory(const std::string& path) {
    return step({FileOperation::Kind::SyncDirectory, path, "", ""}) &&
           (system().syncDirectory(path) || noteFailure());
}

bool RecordingFileOperations::noteFailure() {
    // Relies on the caller's own step being the last one recorded; operations_ must not be empty.
    operations_.back().succeeded = false;
    return false;
}

}  // namespace testing_env
