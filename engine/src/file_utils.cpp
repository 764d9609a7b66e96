/*
 * Resolves resource names against a root directory and reads whole files into buffers that the
 * caller owns. Reading and the existence check share the same resolution, so they agree on which
 * file a name means. Both accept regular files only, so a directory counts as neither readable nor
 * existing.
 */
#include "engine/file_utils.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace {

std::string withoutTrailingSlash(std::string dir) {
    // Stops at one character so that the root directory survives: "data//" becomes "data", and
    // "//" becomes "/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    // Always opened for reading in binary: the mode a caller passes must never be able to
    // truncate or create the file it only meant to read.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char chunk[16384];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        out.insert(out.end(), chunk, chunk + got);
        // A short read means end of file or an error, and ferror tells which. A file of exactly
        // 16384 bytes needs a second pass that reads nothing. After an error the bytes already
        // read remain in out.
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = dir.empty() ? std::string(".") : withoutTrailingSlash(dir);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!name.empty() && name.front() == '/')
        return name;
    // Joining in the usual way would give a doubled slash here.
    if (resourceRoot_ == "/")
        return "/" + name;
    return resourceRoot_ + "/" + name;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir.empty() ? std::string(".") : withoutTrailingSlash(dir);
}

unsigned char* FileUtils::getFileData(const std::string& name, const char* /*mode*/,
                                      unsigned long* size) const {
    // Cleared first, so each failing path leaves a size of 0.
    if (size)
        *size = 0;
    const std::string path = fullPathForFilename(name);
    struct stat info {};
    std::vector<unsigned char> bytes;
    // The type is checked before opening, since a directory may open without error and a pipe
    // could block.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !readWholeFile(path, bytes)) {
        log("FileUtils::getFileData: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    // At least one byte, so an empty file still gives a buffer the caller can delete[].
    auto* buffer = new unsigned char[bytes.empty() ? 1 : bytes.size()];
    std::copy(bytes.begin(), bytes.end(), buffer);
    if (size)
        *size = static_cast<unsigned long>(bytes.size());
    return buffer;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    if (fullPath.empty())
        return false;
    struct stat info {};
    return ::stat(fullPathForFilename(fullPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::makeDirectories(const std::string& dir) {
    if (dir.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The final state decides, so a directory that already existed counts as success, while a
    // regular file of that name does not.
    return std::filesystem::is_directory(dir, error);
}

}  // namespace engine
