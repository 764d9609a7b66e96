#pragma once

#include <string>

namespace engine {

// The resource root (the content folder, read-only) and the writable directory.
class FileUtils {
  public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& dir);
    // Without a trailing slash.
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Absolute names stay; relative ones go under the resource root ("root/name"; the root
    // followed by "/" for the empty name).
    std::string fullPathForFilename(const std::string& name) const;

    void setWritablePath(const std::string& dir);
    // The writable directory as set (without a trailing slash).
    const std::string& getWritablePath() const { return writablePath_; }

    // Reads a whole file (relative names under the resource root) into a new[] buffer that the
    // caller frees with delete[]; null with size 0 when it cannot be read. An empty file gives
    // a non-null buffer of size 0.
    unsigned char* getFileData(const std::string& name, const char* mode,
                               unsigned long* size) const;
    bool isFileExist(const std::string& fullPath) const;

    // Creates a directory and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& dir);

  private:
    std::string resourceRoot_ = ".";
    std::string writablePath_ = ".";
};

}  // namespace engine
