/*
 * Turns document names into full paths and reads or writes the files there, reporting failure
 * through the return value. Writes in mode "w" go to a temporary file that is renamed over the
 * target; other modes write the target directly through stdio. Reads open the file once and check
 * its type and size on that open descriptor before allocating. One instance serves the whole
 * process, and the rename hook and the replaceable file operations are globals beside it.
 */
#include "KroFileUtiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "FileOperations.h"
#include "GameAssert.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

// Both are process-wide and read without a lock at each use, so change them only while no write is
// running.
KroFileUtiles::BeforeRenameHook g_beforeRenameHook = nullptr;
FileOperations* g_fileOperations = nullptr;

std::string parentDirectory(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return path.substr(0, slash);
}

void logOpenFailed(const std::string& path) {
    engine::log(
        "\n==KroFileUtiles--->writeDataToFile---->open file %s failed ! Maybe the file "
        "have desn't exist !",
        path.c_str());
}

// Opens `path` for writing in `mode`; a failure is logged.
std::FILE* openForWriting(const std::string& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        logOpenFailed(path);
    return file;
}

void logWriteFailed(const std::string& path) {
    engine::log("\n==KroFileUtiles--->writeDataToFile---->write string to file: %s failed !",
                path.c_str());
}

void logCloseFailed(const std::string& path) {
    engine::log("\n==KroFileUtiles--->writeDataToFile---->close file: %s failed !", path.c_str());
}

}  // namespace

// Made on the first call and never deleted. The constructor asks the engine for a path, so the
// engine's file utilities must be usable by then.
KroFileUtiles* KroFileUtiles::getKroFileUtiles() {
    static KroFileUtiles* instance = new KroFileUtiles();
    return instance;
}

KroFileUtiles::KroFileUtiles()
    : resourceRootPath_("assets/" + engine::FileUtils::getInstance()->fullPathForFilename("")) {}

void KroFileUtiles::setBeforeRenameHook(BeforeRenameHook hook) {
    g_beforeRenameHook = hook;
}

void KroFileUtiles::setFileOperations(FileOperations* operations) {
    g_fileOperations = operations;
}

FileOperations& KroFileUtiles::fileOperations() const {
    return g_fileOperations ? *g_fileOperations : FileOperations::system();
}

bool KroFileUtiles::isResourceFileExist(std::string name) const {
    // The packaged form lives under "assets/"; outside a package the resource is a plain file
    // under the engine's resource root, so that counts as well.
    if (isFileExist(resourceRootPath_ + name))
        return true;
    return isFileExist(engine::FileUtils::getInstance()->fullPathForFilename(name));
}

unsigned char* KroFileUtiles::readResourceFile(std::string name, unsigned long* size) const {
    unsigned long dummy = 0;
    unsigned long* out = size ? size : &dummy;
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(name, "r", out);
    if (!data)
        *out = 0;
    return data;
}

std::string KroFileUtiles::getDocFilePath(const std::string& name) const {
    return engine::FileUtils::getInstance()->getWritablePath() + "/" + name;
}

unsigned char* KroFileUtiles::readDocFile(std::string name, unsigned long* size,
                                          std::size_t maxBytes) const {
    return readFile(getDocFilePath(name), size, maxBytes);
}

// An empty document gives an empty text, since readFile() returns a non-null buffer for it; a
// failed read gives nothing. The length comes from `size`, so zero bytes inside are kept.
std::optional<std::string> KroFileUtiles::readDocText(const std::string& name,
                                                      std::size_t maxBytes) const {
    unsigned long size = 0;
    unsigned char* data = readDocFile(name, &size, maxBytes);
    if (!data)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return text;
}

bool KroFileUtiles::pathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool KroFileUtiles::writeToDocFile(std::string name, std::string content, std::string mode) const {
    const std::string path = getDocFilePath(name);
    // The writable directory starts without "infor/" and "temp/": make any parent exist.
    const std::string dir = parentDirectory(path);
    if (!dir.empty())
        fileOperations().makeDirectories(dir);
    return writeDataToFile(std::move(content), path, std::move(mode));
}

bool KroFileUtiles::writeDataToFile(std::string content, std::string path, std::string mode) const {
    engine::log("\n==KroFileUtiles--->writeDataToFile---->path=%s", path.c_str());
    // The match is exact. "a" has to keep the old bytes, which a fresh temporary file would lose,
    // and "wb" is written in place as well.
    if (mode == "w")
        return writeAtomically(content, path);
    return writeInPlace(content, path, mode);
}

bool KroFileUtiles::writeInPlace(const std::string& content, const std::string& path,
                                 const std::string& mode) const {
    std::FILE* file = openForWriting(path, mode.c_str());
    if (!file)
        return false;
    // Written as text: up to the first zero byte.
    if (std::fputs(content.c_str(), file) < 0 || std::ferror(file)) {
        logWriteFailed(path);
        std::fclose(file);
        return false;
    }
    // stdio holds written bytes in its buffer, so a full disk may first show here: unchecked, such
    // a write would pass as a success.
    if (std::fclose(file) != 0) {
        logCloseFailed(path);
        return false;
    }
    return true;
}

bool KroFileUtiles::writeAtomically(const std::string& content, const std::string& path) const {
    // "recover.txt" is first written as "recover.txt.writing". The name is fixed per target, so
    // two writes of one document must not overlap. It stays in the same folder because a rename is
    // atomic only within one file system.
    const std::string tempPath = path + ".writing";
    FileOperations& operations = fileOperations();
    // Written as text: up to the first zero byte.
    const std::string_view text(content.c_str());
    if (!operations.writeFile(tempPath, text, true)) {
        // No temporary file means it could not even be created.
        if (!isFileExist(tempPath)) {
            logOpenFailed(path);
            return false;
        }
        logWriteFailed(path);
        operations.remove(tempPath);
        return false;
    }
    // The hook runs first and a refusal skips the rename. Both failures share one clean-up, which
    // removes the temporary file while the target is still the old one.
    const bool hookAllows = !g_beforeRenameHook || g_beforeRenameHook(tempPath, path);
    if (!hookAllows || !operations.rename(tempPath, path)) {
        logWriteFailed(path);
        operations.remove(tempPath);
        return false;
    }
    // A rename changes the folder's entry, not the file's bytes: until the folder is synced, a
    // power cut can bring the old document back. The new content is already in place, so this step
    // does not affect the result.
    operations.syncDirectory(parentDirectory(path));
    return true;
}

bool KroFileUtiles::copyFileFromResToDocIfNotExist(std::string resName, std::string docName) const {
    if (docName.empty())
        docName = resName;
    const std::string docPath = getDocFilePath(docName);
    if (isFileExist(docPath)) {
        engine::log(
            "copyFileFromResToDocIfNotExist--->file [%s] is exist , so we will not copy it .",
            docPath.c_str());
        return true;
    }
    unsigned long size = 0;
    unsigned char* data = readResourceFile(resName, &size);
    if (!data)
        return false;
    const std::string content(reinterpret_cast<const char*>(data), size);
    delete[] data;
    // Goes through the atomic write, so an interrupted copy is not mistaken for an existing
    // document at the next call. As a text write it stops at the first zero byte, so use this for
    // text resources.
    return writeToDocFile(docName, content, "w");
}

// Takes full paths, not document names, and copies byte by byte, zero bytes included. The two
// paths must differ: opening `to` with "w" empties it before the first read. A failure can leave
// `to` incomplete.
bool KroFileUtiles::fileCopy(std::string from, std::string to) const {
    engine::log("KroFileUtiles::fileCopy----->from[%s] to[%s]!", from.c_str(), to.c_str());
    std::FILE* source = std::fopen(from.c_str(), "r");
    if (!source) {
        engine::log("KroFileUtiles::fileCopy----->open (from) file [%s] failed !", from.c_str());
        return false;
    }
    std::FILE* destination = std::fopen(to.c_str(), "w");
    if (!destination) {
        engine::log("KroFileUtiles::fileCopy----->open (to) file [%s] failed !", to.c_str());
        std::fclose(source);
        return false;
    }
    for (int c = std::fgetc(source); c != EOF; c = std::fgetc(source))
        std::fputc(c, destination);
    // Asked before the streams are closed, as they cannot be used afterwards. fgetc() gives EOF
    // for an error as well as for the end, and this tells the two apart.
    const bool ok = !std::ferror(source) && !std::ferror(destination);
    std::fclose(source);
    return (std::fclose(destination) == 0) && ok;
}

// Tests by opening: a file that exists but may not be read counts as missing.
bool KroFileUtiles::isFileExist(std::string path) const {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

unsigned char* KroFileUtiles::readFile(std::string path, unsigned long* size,
                                       std::size_t maxBytes) const {
    if (!size) {
        GameAssert::raise("jni/../../Classes/KroFileUtiles", "readFile", 261);
        return nullptr;
    }
    *size = 0;
    engine::log("KroFileUtiles::readFile--->[%s]", path.c_str());
    // The game's own files are never links: one that is may point anywhere outside the data
    // folder, so it is not followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // A directory opens for reading too, and its "size" is meaningless: refuse anything that is
    // not a regular file.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        engine::log("\n==KroFileUtiles-->readFile----> open file faild ! [%s]", path.c_str());
        return nullptr;
    }
    if (fd < 0) {
        engine::log("\n==KroFileUtiles-->readFile----> open file faild ! [%s]", path.c_str());
        return nullptr;
    }
    const auto length = static_cast<unsigned long long>(info.st_size);
    if (length > maxBytes) {
        // Checked before anything is allocated: a huge (or sparse) file is refused unread.
        engine::log(
            "Error : KroFileUtiles::readFile --> [%s] holds %llu bytes, more than the %zu a "
            "file of the game may hold, not read",
            path.c_str(), length, maxBytes);
        ::close(fd);
        return nullptr;
    }
    // A length of 0 still gives a non-null buffer to free, so null is left to mean failure alone.
    unsigned char* buffer = new unsigned char[length];
    std::size_t done = 0;
    // read() may deliver less than asked: for 5000 bytes it may give 4096 and then, from offset
    // 4096, the other 904. A call interrupted by a signal (EINTR) is simply repeated.
    while (done < length) {
        const ssize_t got = ::read(fd, buffer + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        // An error, or an end of file before `length` because the file shrank, stops the loop.
        // What came so far is still returned, and `*size` tells how much of the buffer is filled.
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    *size = done;
    return buffer;
}

// Replaces the document "infor/infor.txt" with the test text, so its earlier content is lost. The
// order matters: the copy step provides a document for readDocFile() to find, and the last read
// checks what the write step left.
void KroFileUtiles::test() {
    const std::string name = "infor/infor.txt";
    engine::FileUtils* engineFiles = engine::FileUtils::getInstance();
    engine::log("KroFileUtiles::test ---> writable path [%s], full path [%s]",
                getDocFilePath(name).c_str(), engineFiles->fullPathForFilename(name).c_str());
    auto report = [](const char* step, bool ok) {
        engine::log("KroFileUtiles::test ---> %s %s", step, ok ? "success" : "failed");
    };
    unsigned long size = 0;
    unsigned char* data = engineFiles->getFileData(name, "r", &size);
    report("engine read", data != nullptr);
    delete[] data;
    data = readResourceFile(name, &size);
    report("readResourceFile", data != nullptr);
    delete[] data;
    report("copyFileFromResToDocIfNotExist", copyFileFromResToDocIfNotExist(name, ""));
    data = readDocFile(name, &size);
    report("readDocFile", data != nullptr);
    delete[] data;
    const std::string text = "KroFileUtiles test";
    report("writeToDocFile", writeToDocFile(name, text, "w"));
    data = readDocFile(name, &size);
    report("read back", data && std::string(reinterpret_cast<const char*>(data), size) == text);
    delete[] data;
}
