/*
 * Works out which disk contents a power cut could leave after a prefix of recorded file
 * operations. Simulation replays the prefix and splits it into two kinds of uncertainty: changes
 * of folder entries, and writes not yet synced, held per inode. forEachState then tries the
 * allowed choices of kept and undone entry changes, applyChanges turns each choice into a set of
 * names, and forEachContent combines those names with the possible file contents. Paths must be
 * relative to the tree's root, which is the empty string, so recorded operations go through
 * relativeTo first.
 */
#include "common/game/crash_states.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace testing_env {

namespace fs = std::filesystem;

namespace {

// Stands in for an inode index where a name is a folder; real indexes start at 0.
constexpr int kFolder = -1;

// "a/b" gives "a", and a top-level "a" gives "", the root, which is also how a sync of the root
// folder is matched.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string withoutTrailingSlash(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// A file's data: what a sync made durable and what was written after it, in order (each write
// replaces the whole content).
struct Inode {
    std::string durable;
    std::vector<std::string> pending;
};

// A change of a folder's entries.
struct EntryChange {
    enum class Kind { Create, MakeFolder, Rename, Remove } kind;
    std::string path;
    std::string target;  // rename
    int inode = kFolder;
    bool pinned = false;  // its folder was synced after it: it survives every power cut

    // A rename ties two names together: it counts as a change of both, so undoing it also blocks
    // later changes of either.
    std::vector<std::string> names() const {
        return kind == Kind::Rename ? std::vector<std::string>{path, target}
                                    : std::vector<std::string>{path};
    }
    // The folder whose sync makes it durable.
    std::string folder() const { return parentOf(kind == Kind::Rename ? target : path); }
};

using Names = std::map<std::string, int>;  // path -> inode, or kFolder

// The file system's knowledge after a prefix of the operations.
struct Simulation {
    std::vector<Inode> inodes;
    // The names before any operation are kept apart from the live ones, because applyChanges
    // starts again from them for each choice.
    Names startNames;
    Names liveNames;
    std::vector<EntryChange> changes;

    explicit Simulation(const DiskImage& start) {
        for (const std::string& folder : start.folders)
            startNames[folder] = kFolder;
        for (const auto& [path, bytes] : start.files) {
            startNames[path] = static_cast<int>(inodes.size());
            inodes.push_back({bytes, {}});
        }
        liveNames = startNames;
    }

    void run(const FileOperation& operation) {
        // A failed rename, removal, folder creation or folder sync leaves no trace. A failed write
        // is still replayed, since some of its bytes may have landed, and a failed sync makes
        // nothing durable.
        if (!operation.succeeded && operation.kind != FileOperation::Kind::Write &&
            operation.kind != FileOperation::Kind::Sync)
            return;
        switch (operation.kind) {
            case FileOperation::Kind::Write:
                write(operation.path, operation.bytes);
                break;
            case FileOperation::Kind::Sync:
                if (operation.succeeded)
                    sync(operation.path);
                break;
            case FileOperation::Kind::Rename:
                // The inode is noted now, while the old name still has it, so that a replay can
                // attach the same file to the target without the live names.
                change({EntryChange::Kind::Rename, operation.path, operation.target,
                        liveNames[operation.path]});
                liveNames[operation.target] = liveNames[operation.path];
                liveNames.erase(operation.path);
                break;
            case FileOperation::Kind::Remove:
                change({EntryChange::Kind::Remove, operation.path, "", liveNames[operation.path]});
                liveNames.erase(operation.path);
                break;
            case FileOperation::Kind::MakeDirectories:
                makeFolders(withoutTrailingSlash(operation.path));
                break;
            case FileOperation::Kind::SyncDirectory:
                syncFolder(withoutTrailingSlash(operation.path));
                break;
        }
    }

    void write(const std::string& path, const std::string& bytes) {
        auto found = liveNames.find(path);
        // A new name gets an empty inode and a Create change, so the file may be missing, or
        // present but empty. Writing to an existing name adds pending data to its inode and no
        // entry change.
        if (found == liveNames.end()) {
            const int inode = static_cast<int>(inodes.size());
            inodes.push_back({"", {}});
            change({EntryChange::Kind::Create, path, "", inode});
            liveNames[path] = inode;
            found = liveNames.find(path);
        }
        // A failed write may still have left any part of its bytes.
        inodes[static_cast<std::size_t>(found->second)].pending.push_back(bytes);
    }
    void sync(const std::string& path) {
        auto found = liveNames.find(path);
        if (found == liveNames.end() || found->second == kFolder)
            return;
        Inode& inode = inodes[static_cast<std::size_t>(found->second)];
        // Each write replaces the whole content, so the last pending one is what the sync makes
        // durable. With nothing pending the durable content stays as it was.
        if (!inode.pending.empty())
            inode.durable = inode.pending.back();
        inode.pending.clear();
    }
    void makeFolders(const std::string& path) {
        if (path.empty() || liveNames.count(path))
            return;
        // Parents come first: "a/b/c" records "a", "a/b" and "a/b/c" as separate changes, so a
        // sync of "a" pins "a/b" but not "a/b/c". The recursion ends at the root or at a name that
        // exists.
        makeFolders(parentOf(path));
        change({EntryChange::Kind::MakeFolder, path, "", kFolder});
        liveNames[path] = kFolder;
    }
    void syncFolder(const std::string& folder) {
        // Pins the changes recorded so far; one made in the same folder later starts unpinned. A
        // rename from "x/t" to "y/f" is pinned by a sync of "y", not of "x".
        for (EntryChange& entry : changes) {
            if (entry.folder() == folder)
                entry.pinned = true;
        }
    }
    void change(EntryChange entry) { changes.push_back(std::move(entry)); }

    // A change kept implies every earlier change of the same names is kept.
    void pinEarlierChangesOfPinnedNames() {
        // Walks backwards, collecting the names of pinned changes. With create "s.tmp", rename
        // "s.tmp" to "d/s" and a sync of "d", the sync pins the rename alone; this pass then pins
        // the creation too, because the rename could not survive without it.
        std::set<std::string> pinnedLater;
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            bool pin = it->pinned;
            for (const std::string& name : it->names())
                pin = pin || pinnedLater.count(name) > 0;
            if (!pin)
                continue;
            it->pinned = true;
            for (const std::string& name : it->names())
                pinnedLater.insert(name);
        }
    }
};

Names applyChanges(const Simulation& simulation, const std::vector<bool>& kept) {
    Names names = simulation.startNames;
    for (std::size_t i = 0; i < simulation.changes.size(); ++i) {
        if (!kept[i])
            continue;
        const EntryChange& entry = simulation.changes[i];
        switch (entry.kind) {
            case EntryChange::Kind::Create:
                names[entry.path] = entry.inode;
                break;
            case EntryChange::Kind::MakeFolder:
                names[entry.path] = kFolder;
                break;
            case EntryChange::Kind::Rename:
                // A file already at the target is replaced here. If the rename is undone instead,
                // the target keeps the inode it had.
                names[entry.target] = entry.inode;
                names.erase(entry.path);
                break;
            case EntryChange::Kind::Remove:
                names.erase(entry.path);
                break;
        }
    }
    return names;
}

bool reachable(const Names& names, const std::string& path) {
    // For "a/b/f" this checks "a/b" and then "a". A file can be kept while the creation of its
    // folder is undone, and it then has no place in the image.
    for (std::string folder = parentOf(path); !folder.empty(); folder = parentOf(folder)) {
        auto found = names.find(folder);
        if (found == names.end() || found->second != kFolder)
            return false;
    }
    return true;
}

// Every content a power cut may leave in the file. A write overwrites the bytes before it in
// place and cuts the file to its length: any part of it may be missing, so the file may hold
// nothing, the first half of the write, that half over the rest of the older bytes, or all of
// it.
std::vector<std::string> contentsOf(const Inode& inode) {
    std::set<std::string> contents = {inode.durable};
    // The content the next write lands on: the durable bytes at first, then the previous write in
    // full.
    const std::string* before = &inode.durable;
    for (const std::string& bytes : inode.pending) {
        // With "abcdef" durable and "WXYZ" pending, half is 2 and the contents are "abcdef", "",
        // "WX", "WXcdef" and "WXYZ". The set drops repeats, such as those from a one-byte write,
        // whose half is 0.
        const std::size_t half = bytes.size() / 2;
        contents.insert("");
        contents.insert(bytes.substr(0, half));
        if (before->size() > half)
            contents.insert(bytes.substr(0, half) + before->substr(half));
        contents.insert(bytes);
        before = &bytes;
    }
    return {contents.begin(), contents.end()};
}

// Calls `visit` with every image of the names, over every combination of file contents.
void forEachContent(const Simulation& simulation, const Names& names,
                    const std::function<void(const DiskImage&)>& visit) {
    DiskImage image;
    std::vector<std::pair<std::string, std::vector<std::string>>> files;
    for (const auto& [path, inode] : names) {
        if (!reachable(names, path))
            continue;
        if (inode == kFolder)
            image.folders.insert(path);
        else
            files.emplace_back(path,
                               contentsOf(simulation.inodes[static_cast<std::size_t>(inode)]));
    }
    // One level of recursion per file, so the choices multiply: files with 2 and 3 possible
    // contents give 6 images. All visits share one image object, so a visitor that wants to keep
    // it must copy it.
    std::function<void(std::size_t)> choose = [&](std::size_t index) {
        if (index == files.size()) {
            visit(image);
            return;
        }
        for (const std::string& content : files[index].second) {
            // Assigning over the last choice is enough; each file is set again before the next
            // visit, so nothing has to be undone.
            image.files[files[index].first] = content;
            choose(index + 1);
        }
    };
    choose(0);
}

}  // namespace

DiskImage DiskImage::read(const std::string& root) {
    DiskImage image;
    std::error_code error;
    if (!fs::is_directory(root, error))
        return image;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        // Stored relative to the root, so that a tree read in one folder can be compared with or
        // written to another.
        const std::string path = fs::relative(entry.path(), root, error).string();
        if (entry.is_directory()) {
            image.folders.insert(path);
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        image.files[path] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return image;
}

bool DiskImage::write(const std::string& root) const {
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root, error);
    // Folders are made before the files, because opening an ofstream does not create missing
    // folders.
    for (const std::string& folder : folders)
        fs::create_directories(root + "/" + folder, error);
    for (const auto& [path, bytes] : files) {
        std::ofstream out(root + "/" + path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    return !error;
}

// Shows at most 40 bytes of a file, so two different images can have the same description.
std::string DiskImage::describe() const {
    std::string text;
    for (const std::string& folder : folders)
        text += folder + "/ ";
    for (const auto& [path, bytes] : files)
        text += path + "=\"" + bytes.substr(0, 40) + "\" ";
    return text;
}

CrashStates::CrashStates(DiskImage start, std::vector<FileOperation> operations)
    : start_(std::move(start)), operations_(std::move(operations)) {}

void CrashStates::forEachState(std::size_t done,
                               const std::function<void(const DiskImage&)>& visit) const {
    // A `done` past the end means all operations. With 0 there are no changes and no pending
    // writes, so a single state is visited.
    Simulation simulation(start_);
    for (std::size_t i = 0; i < done && i < operations_.size(); ++i)
        simulation.run(operations_[i]);
    // Has to run before the choices below: a pinned change whose name was undone earlier could be
    // neither kept nor undone, and that branch would end without a visit.
    simulation.pinEarlierChangesOfPinnedNames();

    // Different choices can lead to the same image: creating and then removing a file gives the
    // same result with both kept as with both undone.
    std::set<DiskImage> seen;
    auto visitOnce = [&](const DiskImage& image) {
        if (seen.insert(image).second)
            visit(image);
    };
    // Every choice of undone changes in which a name's changes are kept in order.
    const std::size_t count = simulation.changes.size();
    // Unpinned changes of unrelated names double the choices each time, so ten of them give 1024;
    // recorded sequences should stay short.
    std::vector<bool> kept(count, false);
    std::function<void(std::size_t, std::set<std::string>&)> choose =
        [&](std::size_t index, std::set<std::string>& undoneNames) {
            if (index == count) {
                forEachContent(simulation, applyChanges(simulation, kept), visitOnce);
                return;
            }
            const EntryChange& entry = simulation.changes[index];
            // Once a name has an undone change, its later changes must be undone too. Create "a",
            // then rename it to "b", gives three choices and not four: both kept, the creation
            // alone, or neither.
            bool mayKeep = true;
            for (const std::string& name : entry.names())
                mayKeep = mayKeep && undoneNames.count(name) == 0;
            if (mayKeep) {
                kept[index] = true;
                choose(index + 1, undoneNames);
                // Cleared again because the undone branch below uses the same vector.
                kept[index] = false;
            }
            if (entry.pinned)
                return;
            // A copy, so that names undone in this branch do not leak into the caller's other
            // choices.
            std::set<std::string> undone = undoneNames;
            for (const std::string& name : entry.names())
                undone.insert(name);
            choose(index + 1, undone);
        };
    std::set<std::string> none;
    choose(0, none);
}

std::vector<FileOperation> relativeTo(const std::string& root,
                                      const std::vector<FileOperation>& operations) {
    // The slash is part of the prefix, so with root "/tmp/x" the path "/tmp/x/temp/" becomes
    // "temp" while "/tmp/xy" is left alone. The root itself becomes "". `root` must come without a
    // trailing slash.
    const std::string prefix = root + "/";
    auto strip = [&](const std::string& path) {
        if (path.compare(0, prefix.size(), prefix) == 0)
            return path.substr(prefix.size());
        return path == root ? std::string() : path;
    };
    std::vector<FileOperation> relative = operations;
    for (FileOperation& operation : relative) {
        operation.path = withoutTrailingSlash(strip(operation.path));
        if (!operation.target.empty())
            operation.target = withoutTrailingSlash(strip(operation.target));
    }
    return relative;
}

}  // namespace testing_env
