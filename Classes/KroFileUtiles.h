#pragma once

#include <cstddef>
#include <optional>
#include <string>

class FileOperations;

// The one place through which the game reads its packaged resources and reads and writes its
// own document files (under the engine's writable directory).
//
// Read buffers are allocated with new[], hold exactly the bytes read (no terminating zero) and
// belong to the caller, who frees them with delete[].
class KroFileUtiles {
  public:
    static KroFileUtiles* getKroFileUtiles();

    // "assets/" followed by the engine's full path of the empty resource name.
    std::string getResourceRootPath() const { return resourceRootPath_; }
    bool isResourceFileExist(std::string name) const;
    // Null (size 0) when the resource cannot be read.
    unsigned char* readResourceFile(std::string name, unsigned long* size) const;

    // The writable directory, "/" and the relative name.
    std::string getDocFilePath(const std::string& name) const;
    // The most bytes a document of the game (a save file, the game information) may hold: every
    // one the game writes is a few kilobytes. A larger file is refused (logged, read as
    // unreadable) before anything is allocated.
    static constexpr std::size_t kMaxDocumentBytes = 4u << 20;  // 4 MiB

    unsigned char* readDocFile(std::string name, unsigned long* size,
                               std::size_t maxBytes = kMaxDocumentBytes) const;
    // Whether anything, a file or a folder, is at the document's path.
    bool isDocPresent(const std::string& name) const { return pathExists(getDocFilePath(name)); }
    // The whole document as bytes; nothing when it cannot be read.
    std::optional<std::string> readDocText(const std::string& name,
                                           std::size_t maxBytes = kMaxDocumentBytes) const;
    // Creates the missing parent directories of the document first.
    bool writeToDocFile(std::string name, std::string content, std::string mode) const;

    // Writes the content as text, up to its first zero byte. Mode "w" replaces the file
    // atomically: a temporary file in the same directory is written, flushed and synced, then
    // renamed over the old one, so a failure never leaves a truncated file behind.
    bool writeDataToFile(std::string content, std::string path, std::string mode) const;

    // True when the document exists afterwards; an existing copy is never overwritten. An empty
    // document name means the resource name.
    bool copyFileFromResToDocIfNotExist(std::string resName, std::string docName) const;
    bool fileCopy(std::string from, std::string to) const;
    bool isFileExist(std::string path) const;
    // Whether anything, a file or a folder, is at the full path.
    static bool pathExists(const std::string& path);
    // Reads a regular file, not through a link, of at most `maxBytes` bytes.
    unsigned char* readFile(std::string path, unsigned long* size,
                            std::size_t maxBytes = kMaxDocumentBytes) const;

    // Diagnostic walk through the file operations; the game never calls it.
    void test();

    // The operations through which every document write, sync, rename and removal goes: the
    // system's by default. Tests put their own in to count, fail or record the steps; null puts
    // the system's back. Not owned.
    static void setFileOperations(FileOperations* operations);
    FileOperations& fileOperations() const;

    // Test hook, called in an atomic write after the temporary file is complete and before it
    // replaces the target. Returning false makes the write fail at that point (the temporary file
    // is removed and the target stays untouched). Null (the default) means no fault.
    using BeforeRenameHook = bool (*)(const std::string& tempPath, const std::string& targetPath);
    static void setBeforeRenameHook(BeforeRenameHook hook);

  private:
    KroFileUtiles();
    bool writeAtomically(const std::string& content, const std::string& path) const;
    bool writeInPlace(const std::string& content, const std::string& path,
                      const std::string& mode) const;

    std::string resourceRootPath_;
};
