#include "SaveSetStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "FileOperations.h"
#include "GameLayerFactory.h"
#include "KroFileUtiles.h"
#include "StagedSaveSet.h"
#include "engine/log.h"

namespace {

using SaveJournal::Change;
using SaveJournal::Changes;
using SaveJournal::Version;

const char* const kSaveDir = "temp/";
const char* const kJournalSlots[2] = {"temp/.journal", "temp/.journal.b"};
const char* const kJournalName = kJournalSlots[0];
const char* const kJournalWritingName = "temp/.journal.writing";
const char* const kRecoverName = "recover.txt";
const char* const kPropsName = "gettedProps.txt";
// Earlier versions of this build wrote plain copies as "." + name + this, renamed over the old.
const char* const kNewCopySuffix = ".new";

KroFileUtiles* files() {
    return KroFileUtiles::getKroFileUtiles();
}

FileOperations& operations() {
    return files()->fileOperations();
}

std::string docPath(const std::string& name) {
    return files()->getDocFilePath(name);
}

// What is at a plain name: nothing, a readable file (its bytes), or something that is no save
// file (a link, a folder, a file over the size limit).
struct Plain {
    bool exists = false;
    std::optional<std::string> bytes;
};

// The inode, size and change time of a plain file ("" for none).
std::string stampOf(const std::string& name) {
    struct stat info {};
    if (::lstat(docPath(kSaveDir + name).c_str(), &info) != 0)
        return "";
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

// The generation of the journal in `slot`, when it has this build's layout.
std::optional<std::uint32_t> generationIn(const char* slot) {
    const int fd = ::open(docPath(slot).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    unsigned char head[12] = {};
    const bool read = ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    if (!read || std::string_view(reinterpret_cast<const char*>(head), 8) != "EVSAVEJ2")
        return std::nullopt;
    return static_cast<std::uint32_t>(head[8]) | static_cast<std::uint32_t>(head[9]) << 8 |
           static_cast<std::uint32_t>(head[10]) << 16 | static_cast<std::uint32_t>(head[11]) << 24;
}

Plain readPlain(const std::string& name) {
    const std::string path = docPath(kSaveDir + name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return {true, files()->readDocText(kSaveDir + name)};
}

enum class Standing { Applied, Repair, Foreign };

// Whether the plain file is the journal's version, or what a power cut may leave of the commit
// (to repair), or a newer write by someone else.
Standing powerCutStanding(const Change& change, const Plain& plain) {
    // A link, a folder or an oversized file is never a save file: replaced, never followed.
    if (plain.exists && !plain.bytes)
        return Standing::Repair;
    if (change.after.matches(plain.bytes))
        return Standing::Applied;
    std::vector<const std::string*> written;
    if (change.after.bytes)
        written.push_back(&*change.after.bytes);
    for (const Version& before : change.before) {
        if (before.matches(plain.bytes))
            return Standing::Repair;
        if (before.bytes)
            written.push_back(&*before.bytes);
    }
    // Written after the last sync: any part of it may be all that reached the disk.
    if (plain.bytes && SaveJournal::isMixOf(*plain.bytes, written))
        return Standing::Repair;
    return Standing::Foreign;
}

Standing standingOf(const Change& change, const Plain& plain) {
    const Standing standing = powerCutStanding(change, plain);
    // Only a file the commit writes (or removes) can be repaired: the journal has no bytes for
    // the others.
    if (standing == Standing::Repair && change.after.present && !change.after.bytes)
        return Standing::Foreign;
    return standing;
}

// The changes in writing order: the recover file last, so that a reader of the plain files who
// comes before the next start never sees the new recover file with old windows.
std::vector<const Change*> writingOrder(const Changes& changes) {
    std::vector<const Change*> ordered;
    const Change* recover = nullptr;
    for (const Change& change : changes) {
        if (change.name == kRecoverName)
            recover = &change;
        else
            ordered.push_back(&change);
    }
    if (recover)
        ordered.push_back(recover);
    return ordered;
}

// Removes what unfinished writes of the save machinery left in "temp/".
void removeUnfinishedWrites() {
    if (files()->isDocPresent(kJournalWritingName) &&
        !operations().remove(docPath(kJournalWritingName)))
        engine::log("Error : SaveSetStore::settle --> an unfinished journal could not be removed");
    std::error_code error;
    const std::string suffix = kNewCopySuffix;
    for (const auto& entry : std::filesystem::directory_iterator(docPath(kSaveDir), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= suffix.size() + 1 || name[0] != '.' ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (SaveJournal::isPlainName(name.substr(1, name.size() - 1 - suffix.size())))
            operations().remove(entry.path().string());
    }
}

bool namesIn(const Changes& changes, const std::string& name) {
    return std::any_of(changes.begin(), changes.end(),
                       [&](const Change& change) { return change.name == name; });
}

}  // namespace

std::string SaveSetStore::journalName() {
    return kJournalName;
}
std::vector<std::string> SaveSetStore::journalNames() {
    return {kJournalSlots[0], kJournalSlots[1]};
}
std::string SaveSetStore::journalWritingName() {
    return kJournalWritingName;
}

std::vector<std::string> SaveSetStore::saveSetNames() {
    std::vector<std::string> names = GameLayerFactory::getConfigFileNames();
    names.push_back(kPropsName);
    names.push_back(kRecoverName);
    return names;
}

std::optional<std::string> SaveSetStore::unwrittenFile(const std::string& name) const {
    if (!committed_)
        return std::nullopt;
    for (const auto& [entryName, bytes] : *committed_) {
        if (entryName != name)
            continue;
        auto found = onDisk_.find(name);
        if (found == onDisk_.end() || found->second.bytes != bytes)
            return bytes;
        return std::nullopt;
    }
    return std::nullopt;
}

const SaveSetStore::Known& SaveSetStore::known(const std::string& name) {
    auto found = onDisk_.find(name);
    if (found != onDisk_.end())
        return found->second;
    // Not written by this store: whatever is there was there before this process, so a power
    // cut now cannot take it back.
    Plain plain = readPlain(name);
    return holds(name, std::move(plain.bytes), true);
}

SaveSetStore::Known& SaveSetStore::holds(const std::string& name, std::optional<std::string> bytes,
                                         bool synced, std::optional<std::uint32_t> crc) {
    Known& file = onDisk_[name];
    file.crc = bytes ? (crc ? *crc : SaveJournal::crc32(*bytes)) : 0;
    file.bytes = std::move(bytes);
    file.synced = synced;
    file.earlier.clear();
    file.stamp = stampOf(name);
    return file;
}

void SaveSetStore::wrote(const std::string& name, std::optional<std::string> bytes) {
    Known& file = onDisk_[name];
    // Until the folder (a creation or removal) or the file (its data) is synced, a power cut
    // may bring back what the name held.
    file.earlier.push_back({file.bytes, file.crc, !file.bytes || !bytes});
    file.crc = bytes ? SaveJournal::crc32(*bytes) : 0;
    file.bytes = std::move(bytes);
    file.synced = !file.bytes;
    file.stamp = stampOf(name);
}

void SaveSetStore::takeInOtherWrites() {
    for (auto& [name, file] : onDisk_) {
        std::string stamp = stampOf(name);
        if (stamp == file.stamp)
            continue;
        // What this store wrote may still come back after a power cut; what is there now
        // is the current version, perhaps not yet on the disk either.
        const Plain plain = readPlain(name);
        file.earlier.push_back({file.bytes, file.crc, !file.bytes || !plain.bytes});
        file.crc = plain.bytes ? SaveJournal::crc32(*plain.bytes) : 0;
        file.bytes = plain.bytes;
        file.synced = false;
        file.stamp = std::move(stamp);
    }
}

void SaveSetStore::chooseJournalSlot() {
    const std::optional<std::uint32_t> generations[2] = {generationIn(kJournalSlots[0]),
                                                         generationIn(kJournalSlots[1])};
    int newest = -1;
    for (int slot = 0; slot < 2; ++slot) {
        if (generations[slot] && (newest < 0 || *generations[slot] > *generations[newest]))
            newest = slot;
    }
    if (newest < 0)
        return;
    // Never over the newest journal, whoever wrote it, and always above it.
    nextSlot_ = 1 - newest;
    nextGeneration_ = std::max(nextGeneration_, *generations[newest] + 1);
}

void SaveSetStore::foldersSynced() {
    for (auto& entry : onDisk_) {
        std::vector<Earlier>& earlier = entry.second.earlier;
        earlier.erase(std::remove_if(earlier.begin(), earlier.end(),
                                     [](const Earlier& version) { return version.byEntry; }),
                      earlier.end());
    }
}

const std::string* SaveSetStore::committedBytes(const std::string& name) const {
    if (!committed_)
        return nullptr;
    for (const auto& entry : *committed_) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

Changes SaveSetStore::changesTo(const Files& set) {
    std::vector<std::string> names = saveSetNames();
    for (const auto& entry : set)
        names.push_back(entry.first);
    for (const auto& entry : onDisk_)
        names.push_back(entry.first);
    std::set<std::string> seen;
    Changes changes;
    for (const std::string& name : names) {
        if (!seen.insert(name).second)
            continue;
        const Known& now = known(name);
        const std::string* after = nullptr;
        for (const auto& entry : set) {
            if (entry.first == name)
                after = &entry.second;
        }
        if (!now.bytes && !after && now.earlier.empty())
            continue;
        Change change{name, {}, Version::absent()};
        const bool unchanged = now.bytes && after && *now.bytes == *after;
        // Unchanged, synced and settled: a power cut cannot touch it, so its bytes stay home.
        const bool settled = unchanged && now.synced && now.earlier.empty();
        if (after)
            change.after = Version::of(
                *after, !settled, unchanged ? std::optional<std::uint32_t>(now.crc) : std::nullopt);
        std::vector<Earlier> before = now.earlier;
        before.push_back({now.bytes, now.crc, false});
        // A copy that waited for a sync (see writeLayout) may meanwhile hold the committed
        // version: any start, in this process or another, writes it from the journal.
        if (const std::string* waiting = committedBytes(name); waiting && *waiting != now.bytes)
            before.push_back({*waiting, SaveJournal::crc32(*waiting), false});
        for (const Earlier& earlier : before) {
            const std::optional<std::string>& bytes = earlier.bytes;
            // The bytes of a version the file may still show in part go along (those of the
            // new version itself only once), so that a torn file can be told from a foreign one.
            const bool carry = bytes && !settled && !(unchanged && *bytes == *after);
            Version version = bytes ? Version::of(*bytes, carry, earlier.crc) : Version::absent();
            const bool listed = std::any_of(change.before.begin(), change.before.end(),
                                            [&](const Version& v) { return v == version; });
            if (!listed)
                change.before.push_back(std::move(version));
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

bool SaveSetStore::writeJournal(const Changes& changes) {
    FileOperations& ops = operations();
    const char* slot = kJournalSlots[nextSlot_];
    const bool created = !files()->isDocPresent(slot);
    // Written in place and synced: a power cut leaves it torn (read as no journal), and the
    // other journal, synced by the commit before, stands.
    if (!ops.makeDirectories(docPath(kSaveDir)) ||
        !ops.writeFile(docPath(slot), SaveJournal::encodeChanges(changes, nextGeneration_), true)) {
        engine::log("Error : SaveSetStore::commit --> the journal could not be written!");
        ops.remove(docPath(slot));
        return false;
    }
    // A journal file made now lasts only once its folder is synced (the next commits
    // overwrite it in place).
    if (created) {
        if (!ops.syncDirectory(docPath(kSaveDir))) {
            engine::log(
                "Error : SaveSetStore::commit --> the journal's folder could not be synced!");
            ops.remove(docPath(slot));
            return false;
        }
        foldersSynced();
    }
    nextSlot_ = 1 - nextSlot_;
    ++nextGeneration_;
    return true;
}

void SaveSetStore::writeLayout(const Changes& changes, std::vector<std::string>& failed) {
    FileOperations& ops = operations();
    for (const Change* change : writingOrder(changes)) {
        const std::string& name = change->name;
        if (change->after.present && !change->after.bytes)
            continue;  // unchanged and synced
        const Known& now = known(name);
        const std::optional<std::string>& wanted = change->after.bytes;
        const std::string path = docPath(kSaveDir + name);
        struct stat info {};
        const bool there = ::lstat(path.c_str(), &info) == 0;
        if (now.bytes == wanted && (wanted || !there))
            continue;
        // A file written many times since its last sync would make every journal carry all
        // those versions: its copy waits for the sync (the journal holds its bytes, and
        // readers in this process take them from there).
        if (wanted && now.earlier.size() >= kMaxEarlier)
            continue;
        // In place (a link at the name is replaced, never followed): a power cut leaves any
        // mix of the old and the new bytes, which the journal recognises.
        const bool done = wanted ? ops.writeFile(path, *wanted, false) : ops.remove(path);
        if (!done) {
            failed.push_back(name);
            onDisk_.erase(name);
            continue;
        }
        wrote(name, wanted);
    }
}

SaveSetStore::CommitResult SaveSetStore::commit(const Files& set) {
    CommitResult result;
    if (StagedSaveSet::hasLeftovers()) {
        if (!StagedSaveSet::settle())
            engine::log("Error : SaveSetStore::commit --> an earlier staged save stays unsettled");
        onDisk_.clear();
    }
    for (const auto& entry : set) {
        if (!SaveJournal::isPlainName(entry.first)) {
            engine::log("Error : SaveSetStore::commit --> [%s] is not a plain file name!",
                        entry.first.c_str());
            result.failed.push_back(kJournalName);
            return result;
        }
    }
    takeInOtherWrites();
    // A journal names at most kMaxBeforeVersions versions a file may still show; a file that
    // has had more unsynced writes (ours capped by writeLayout, others' taken in above) is
    // synced first, so that every journal written stays one a start can read.
    if (needsSyncBeforeCommit() && !syncWrittenFiles())
        engine::log("Waring SaveSetStore::commit --> the copies could not be synced first");
    chooseJournalSlot();
    const Changes changes = changesTo(set);
    if (!writeJournal(changes)) {
        result.failed.push_back(kJournalName);
        return result;
    }
    result.committed = true;
    committed_ = set;
    writeLayout(changes, result.failed);
    return result;
}

bool SaveSetStore::needsSyncBeforeCommit() const {
    // The versions a change lists: the earlier ones, the current one and a copy waiting for
    // a sync.
    for (const auto& entry : onDisk_) {
        if (entry.second.earlier.size() + 2 > SaveJournal::kMaxBeforeVersions)
            return true;
    }
    return false;
}

bool SaveSetStore::syncWrittenFiles() {
    if (!syncPlainCopies())
        return false;
    // Copies that waited for this (see writeLayout) are written now, and synced in turn.
    if (!committed_)
        return true;
    bool waited = false;
    for (const auto& [name, bytes] : *committed_) {
        const Known& now = known(name);
        if (now.bytes == bytes)
            continue;
        if (!operations().writeFile(docPath(kSaveDir + name), bytes, false)) {
            onDisk_.erase(name);
            return false;
        }
        wrote(name, bytes);
        waited = true;
    }
    return !waited || syncPlainCopies();
}

bool SaveSetStore::syncPlainCopies() {
    FileOperations& ops = operations();
    std::vector<Known*> synced;
    bool ok = true, entries = false;
    for (auto& [name, file] : onDisk_) {
        for (const Earlier& version : file.earlier)
            entries = entries || version.byEntry;
        if (file.synced || !file.bytes)
            continue;
        if (ops.syncFile(docPath(kSaveDir + name)))
            synced.push_back(&file);
        else
            ok = false;
    }
    for (Known* file : synced) {
        file->synced = true;
        file->earlier.erase(std::remove_if(file->earlier.begin(), file->earlier.end(),
                                           [](const Earlier& version) { return !version.byEntry; }),
                            file->earlier.end());
    }
    if (!entries)
        return ok;
    // Creations and removals last once the folder is synced.
    if (!ops.syncDirectory(docPath(kSaveDir)))
        return false;
    foldersSynced();
    return ok;
}

void SaveSetStore::dropJournal() {
    committed_.reset();
    onDisk_.clear();
    for (const char* slot : kJournalSlots) {
        if (files()->isDocPresent(slot))
            operations().remove(docPath(slot));
    }
    nextSlot_ = 0;
}

bool SaveSetStore::applyChanges(const Changes& changes) {
    std::vector<std::pair<const Change*, Plain>> found;
    std::vector<std::string> foreign;
    for (const Change& change : changes) {
        Plain plain = readPlain(change.name);
        if (standingOf(change, plain) == Standing::Foreign)
            foreign.push_back(change.name);
        found.emplace_back(&change, std::move(plain));
    }
    for (const std::string& name : saveSetNames()) {
        if (!namesIn(changes, name) && readPlain(name).exists)
            foreign.push_back(name);
    }
    if (!foreign.empty()) {
        // Someone saved after the journal's commit: that save is the newer one.
        for (const std::string& name : foreign)
            engine::log(
                "Infor : SaveSetStore::settle --> [%s%s] was written after the journal's save "
                "(by another program or an earlier build): that save stands, the journal is "
                "dropped",
                kSaveDir, name.c_str());
        dropJournal();
        return true;
    }
    Files set;
    for (const auto& [change, plain] : found) {
        const bool carried = change->after.bytes.has_value();
        // What is on disk is known only where it is the journal's version; the rest is
        // written (or removed) below.
        if (standingOf(*change, plain) == Standing::Applied)
            holds(change->name, plain.bytes, !carried,
                  change->after.present ? std::optional<std::uint32_t>(change->after.crc)
                                        : std::nullopt);
        if (change->after.present)
            set.emplace_back(change->name, carried ? *change->after.bytes : *plain.bytes);
    }
    committed_ = set;
    std::vector<std::string> failed;
    writeLayout(changes, failed);
    for (const std::string& name : failed)
        engine::log("Error : SaveSetStore::settle --> [%s] could not be brought up to the save",
                    name.c_str());
    return failed.empty();
}

bool SaveSetStore::applyWholeSet(const Files& set) {
    // Earlier builds' journals carry every file and no versions: their files are written as
    // those builds wrote them, and registry windows not in the set removed.
    Changes changes;
    for (const auto& [name, bytes] : set) {
        changes.push_back({name, {}, Version::of(bytes, true)});
        const Plain plain = readPlain(name);
        if (plain.bytes == bytes)
            holds(name, plain.bytes, false);
    }
    for (const std::string& name : GameLayerFactory::getConfigFileNames()) {
        if (!namesIn(changes, name))
            changes.push_back({name, {}, Version::absent()});
    }
    committed_ = set;
    std::vector<std::string> failed;
    writeLayout(changes, failed);
    for (const std::string& name : failed)
        engine::log("Error : SaveSetStore::settle --> [%s] could not be brought up to the save",
                    name.c_str());
    return failed.empty();
}

bool SaveSetStore::settleJournals() {
    struct Read {
        bool present = false;
        std::optional<Changes> changes;
        std::optional<Files> whole;
        std::uint32_t generation = 0;
        std::string why;
    } read[2];
    for (int slot = 0; slot < 2; ++slot) {
        Read& journal = read[slot];
        journal.present = files()->isDocPresent(kJournalSlots[slot]);
        if (!journal.present)
            continue;
        const std::optional<std::string> bytes =
            files()->readDocText(kJournalSlots[slot], kMaxJournalBytes);
        if (!bytes) {
            journal.why = "it cannot be read";
            continue;
        }
        journal.changes = SaveJournal::decodeChanges(*bytes, &journal.why, &journal.generation);
        // Earlier builds wrote whole-set journals, only ever under the first name.
        if (!journal.changes && slot == 0)
            journal.whole = SaveJournal::decode(*bytes);
    }
    for (int slot = 0; slot < 2; ++slot) {
        const Read& journal = read[slot];
        if (journal.present && !journal.changes && !journal.whole) {
            // Journals are synced before anything relies on them, so this one was cut short
            // by a power cut while written (the other one stands), or was never ours.
            engine::log(
                "Error : SaveSetStore::settle --> the save journal is not whole (%s: %s), ignored",
                kJournalSlots[slot], journal.why.c_str());
            operations().remove(docPath(kJournalSlots[slot]));
        }
    }
    if (read[0].whole) {
        // An earlier build saved after this one (it knows no other journal): its save stands.
        if (read[1].present)
            operations().remove(docPath(kJournalSlots[1]));
        nextSlot_ = 1;
        return applyWholeSet(*read[0].whole);
    }
    int newest = -1;
    for (int slot = 0; slot < 2; ++slot) {
        if (read[slot].changes && (newest < 0 || read[slot].generation > read[newest].generation))
            newest = slot;
    }
    if (newest < 0) {
        nextSlot_ = 0;
        return true;
    }
    nextSlot_ = 1 - newest;
    nextGeneration_ = read[newest].generation + 1;
    return applyChanges(*read[newest].changes);
}

bool SaveSetStore::settle() {
    const bool stagedWhole = !StagedSaveSet::hasLeftovers() || StagedSaveSet::settle();
    removeUnfinishedWrites();
    committed_.reset();
    onDisk_.clear();
    const bool settled = settleJournals();
    // With no journal (or one that stood down) the plain files are the save, whatever the
    // staged settle did; a journal is newer than anything staged.
    return settled && (committed_.has_value() || stagedWhole);
}
