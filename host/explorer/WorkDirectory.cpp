#include "host/explorer/WorkDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "host/core/DataFolderLock.h"
#include "host/core/Host.h"

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
// Saves nest a few folders deep; anything deeper is not the explorer's and is left alone.
constexpr int kDeepestFolder = 16;
// How long a stopped run waits for its killed processes before removing the folder they
// wrote in.
constexpr int kGroupWaitMilliseconds = 2000;

// What the stop signal handler reads: set while a WorkDirectory exists. The path is copied
// here because the handler may not allocate.
std::atomic<pid_t> gOwner{0};
std::atomic<pid_t> gGroup{0};
char gPath[PATH_MAX];
struct sigaction gPrevious[std::size(kStopSignals)];

// Removes everything in the open folder `dir` and closes it, with system calls alone: it runs
// in a signal handler. Entries removed while reading may shift the rest, so it reads again
// until a pass finds nothing.
void emptyFolder(int dir, int depth) {
    alignas(dirent64) char buffer[4096];
    bool removedAny = true;
    while (removedAny) {
        removedAny = false;
        ::lseek(dir, 0, SEEK_SET);
        ssize_t length;
        while ((length = ::getdents64(dir, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (::unlinkat(dir, name, 0) == 0) {
                    removedAny = true;
                    continue;
                }
                if (errno != EISDIR || depth >= kDeepestFolder)
                    continue;
                const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
                if (sub >= 0)
                    emptyFolder(sub, depth + 1);
                removedAny = ::unlinkat(dir, name, AT_REMOVEDIR) == 0 || removedAny;
            }
        }
    }
    ::close(dir);
}

// Waits until no process of `group` is left, reaping the ones that are this process's
// children; gives up after kGroupWaitMilliseconds.
void waitForGroup(pid_t group) {
    const timespec millisecond{0, 1000000};
    for (int waited = 0; waited < kGroupWaitMilliseconds && ::kill(-group, 0) == 0; ++waited) {
        while (::waitpid(-group, nullptr, WNOHANG) > 0) {
        }
        ::nanosleep(&millisecond, nullptr);
    }
}

bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

WorkDirectory::WorkDirectory(std::string path) : path_(std::move(path)) {
    if (path_.size() >= sizeof gPath)
        return;  // no cleanup on a signal; the path cannot be handed to the handler
    std::memcpy(gPath, path_.c_str(), path_.size() + 1);
    gGroup = 0;
    gOwner = ::getpid();
    struct sigaction action {};
    action.sa_handler = &WorkDirectory::onStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &action, &gPrevious[i]);
}

WorkDirectory::~WorkDirectory() {
    if (gOwner == ::getpid()) {
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
            ::sigaction(kStopSignals[i], &gPrevious[i], nullptr);
        // Normally every process has ended; after a failure some may not have.
        if (const pid_t group = gGroup.exchange(0))
            ::kill(-group, SIGKILL);
        gOwner = 0;
    }
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string WorkDirectory::choose(const std::string& outDir, const std::string& memoryRoot) {
    const std::string pid = std::to_string(::getpid());
    std::error_code ec;
    if (fs::is_directory(memoryRoot, ec) && ::access(memoryRoot.c_str(), W_OK) == 0)
        return (fs::path(memoryRoot) / (kPrefix + pid)).string();
    return (fs::path(outDir) / (".work-" + pid)).string();
}

std::size_t WorkDirectory::removeAbandoned(const std::string& root) {
    const std::string prefix = kPrefix;
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !isDigits(name.substr(prefix.size())))
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // A process of another user answers EPERM: it runs, and its folder stays.
        if (pid <= 0 || pid > INT_MAX || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) > 0 && !removeError)
            ++removed;
    }
    return removed;
}

void WorkDirectory::enterProcessGroup() {
    if (gOwner != 0)
        ::setpgid(0, gGroup);
}

void WorkDirectory::adoptIntoProcessGroup(pid_t child) {
    if (gOwner == 0 || child <= 0)
        return;
    pid_t expected = 0;
    gGroup.compare_exchange_strong(expected, child);
    // Fails harmlessly when the child already ended, or already moved itself.
    ::setpgid(child, gGroup);
}

void WorkDirectory::onStopSignal(int signal) {
    const int savedErrno = errno;
    if (::getpid() != gOwner) {
        // A child forked before it set handlers of its own: the signal is its own business.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        errno = savedErrno;
        return;
    }
    if (const pid_t group = gGroup) {
        ::kill(-group, SIGKILL);
        waitForGroup(group);
    }
    const int dir = ::open(gPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (dir >= 0)
        emptyFolder(dir, 0);
    ::rmdir(gPath);
    ::_exit(Host::kExitFailure);
}

std::string WorkDirectory::saveContents(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = fs::relative(it->path(), dir, ec).generic_string();
        if (it->is_directory(ec)) {
            // An empty folder is read too (its absence may matter to a launch).
            files[name + "/"];
            continue;
        }
        if (name == DataFolderLock::kFileName)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        if (!in.is_open())
            return {};
        files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    if (ec)
        return {};
    // Each name and each content with its length before it: no two folders read the same. Empty
    // when the folder could not be read whole.
    std::string contents;
    for (const auto& [name, bytes] : files)
        contents +=
            std::to_string(name.size()) + ":" + name + std::to_string(bytes.size()) + ":" + bytes;
    return contents;
}

}  // namespace host::explorer
