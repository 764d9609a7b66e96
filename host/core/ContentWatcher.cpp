/*
 * Collects the names of written files from inotify without a thread of its own. Starting puts a
 * watch on the root and on the real folders below it, and a map leads from watch number back to
 * folder, since an event carries only the number and a bare name. Asking for changes drains the
 * kernel's queue, adds new folders to the map as they appear, and hands over the gathered list.
 */
#include "host/core/ContentWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// IN_CREATE is there for new folders; a created file is noted only when it is closed after writing
// or moved in.
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_ONLYDIR;

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

std::unique_ptr<ContentWatcher> ContentWatcher::start(const std::string& root, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = "the watched folder '" + root + "' does not exist";
        return nullptr;
    }
    // Non-blocking, so that read fails on an empty queue, which is how readEvents finds its end.
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        error = std::string("cannot watch files: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<ContentWatcher> watcher(new ContentWatcher(descriptor, root));
    watcher->watchTree("");
    // A subfolder that cannot be watched is only logged; the map is empty here only when the root
    // itself failed.
    if (watcher->folders_.empty()) {
        error = "cannot watch the folder '" + root + "': " + std::strerror(errno);
        return nullptr;
    }
    return watcher;
}

ContentWatcher::ContentWatcher(int descriptor, std::string root)
    : descriptor_(descriptor), root_(std::move(root)) {}

ContentWatcher::~ContentWatcher() {
    close(descriptor_);
}

void ContentWatcher::watchTree(const std::string& relative) {
    const fs::path folder = relative.empty() ? fs::path(root_) : fs::path(root_) / relative;
    const int watch = inotify_add_watch(descriptor_, folder.c_str(), kFolderEvents);
    if (watch < 0) {
        engine::log("ContentWatcher Waring : cannot watch %s: %s", folder.c_str(),
                    std::strerror(errno));
        return;
    }
    // The watch is in place before the listing, so a folder made meanwhile is either listed or
    // reported as an event.
    folders_[watch] = relative;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (entry.is_directory(typeError) && !entry.is_symlink(typeError))
            watchTree(joined(relative, entry.path().filename().string()));
    }
}

void ContentWatcher::note(const std::string& relative) {
    if (std::find(changes_.begin(), changes_.end(), relative) == changes_.end())
        changes_.push_back(relative);
}

void ContentWatcher::readEvents() {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    for (;;) {
        const ssize_t length = read(descriptor_, buffer.data(), buffer.size());
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Records vary in length because the name follows the header; moving on first keeps
            // each continue below from looping forever on the same record.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end())
                continue;
            // The kernel follows a deleted folder's event with IN_IGNORED; by then the entry is
            // gone and the lookup above skips it.
            if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) {
                folders_.erase(folder);
                continue;
            }
            if (event->len == 0)
                continue;
            const std::string relative = joined(folder->second, event->name);
            if (event->mask & IN_ISDIR) {
                // A folder made (or moved in) later is watched too; files already written into
                // it before its watch count as written.
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    watchTree(relative);
                    std::error_code ec;
                    // A file can turn up both here and as its own event; note() keeps it once.
                    for (const auto& entry :
                         fs::recursive_directory_iterator(fs::path(root_) / relative, ec))
                        if (entry.is_regular_file(ec))
                            note(fs::relative(entry.path(), root_, ec).generic_string());
                }
                continue;
            }
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                note(relative);
        }
    }
}

std::vector<std::string> ContentWatcher::takeChanges() {
    readEvents();
    std::vector<std::string> changes;
    changes.swap(changes_);
    return changes;
}

}  // namespace host
