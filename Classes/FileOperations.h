#pragma once

#include <string>
#include <string_view>

// The file operations by which the game changes its document files: every write, sync, rename
// and removal of a save goes through one of these, so that tests can count the syncs a save
// costs, inject a failure at any step and record a save's operations to replay its crash states.
//
// Paths are full paths. Every answer is true on success; a failure sets nothing else.
class FileOperations {
  public:
    virtual ~FileOperations() = default;

    // Makes `path` hold exactly `bytes`: a new file is created, an existing one is overwritten
    // in place and cut to the new length. With `sync` the data is pushed to the disk (fsync)
    // before the answer; without it the data may still be in the cache, and a power cut may
    // leave any mix of the old and the new bytes. A link at `path` is replaced by a file, never
    // followed.
    virtual bool writeFile(const std::string& path, std::string_view bytes, bool sync) = 0;
    // Pushes a file's data to the disk (fsync), without following a link.
    virtual bool syncFile(const std::string& path) = 0;
    // Replaces `to` with `from` in one step.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Removes a file or an empty folder.
    virtual bool remove(const std::string& path) = 0;
    // Creates a folder and its missing parents; true when it exists afterwards.
    virtual bool makeDirectories(const std::string& path) = 0;
    // Makes the entries of a folder (creations, renames, removals) durable.
    virtual bool syncDirectory(const std::string& path) = 0;

    // The operating system's calls.
    static FileOperations& system();
};
