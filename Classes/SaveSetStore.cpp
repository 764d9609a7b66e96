#include "SaveSetStore.h"

#include <sys/stat.h>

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
const char* const kJournalName = "temp/.journal";
const char* const kJournalWritingName = "temp/.journal.writing";
const char* const kRecoverName = "recover.txt";
const char* const kPropsName = "gettedProps.txt";
// A plain copy being written is "." + its name + this, until it is renamed over the old one.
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

Plain readPlain(const std::string& name) {
    const std::string path = docPath(kSaveDir + name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return {true, files()->readDocText(kSaveDir + name)};
}

bool isPrefixOf(const std::string& part, const std::optional<std::string>& whole) {
    return whole && part.size() < whole->size() && whole->compare(0, part.size(), part) == 0;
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
    for (const Version& before : change.before) {
        // A version before the commit; or one written after its last sync, of which any first
        // part may be all that reached the disk.
        if (before.matches(plain.bytes) || (plain.bytes && isPrefixOf(*plain.bytes, before.bytes)))
            return Standing::Repair;
    }
    if (plain.bytes && isPrefixOf(*plain.bytes, change.after.bytes))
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

// Writes a plain copy as a new file renamed over the old one: a link at the name is replaced,
// and a power cut leaves the old file, or the new one whole or cut short.
bool replacePlain(const std::string& name, const std::string& bytes) {
    FileOperations& ops = operations();
    const std::string fresh = docPath(kSaveDir + ("." + name + kNewCopySuffix));
    if (!ops.writeFile(fresh, bytes, false) || !ops.rename(fresh, docPath(kSaveDir + name))) {
        ops.remove(fresh);
        return false;
    }
    return true;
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

SaveJournal::Version SaveSetStore::Known::version(bool carry) const {
    return bytes ? Version::of(*bytes, carry) : Version::absent();
}

const SaveSetStore::Known& SaveSetStore::known(const std::string& name) {
    auto found = onDisk_.find(name);
    if (found != onDisk_.end())
        return found->second;
    // Not written by this store: whatever is there was there before this process, so a power
    // cut now cannot take it back.
    Plain plain = readPlain(name);
    return onDisk_[name] = Known{plain.bytes, true, {}};
}

void SaveSetStore::wrote(const std::string& name, std::optional<std::string> bytes) {
    Known& file = onDisk_[name];
    // Until the folder is synced the name may still show what it held.
    file.earlier.push_back(file.version(!file.synced));
    file.bytes = std::move(bytes);
    file.synced = !file.bytes;
}

void SaveSetStore::foldersSynced() {
    for (auto& entry : onDisk_)
        entry.second.earlier.clear();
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
        // Unchanged, synced and settled: a power cut cannot touch it, so its bytes stay home.
        const bool settled =
            now.synced && now.earlier.empty() && now.bytes && after && *now.bytes == *after;
        if (after)
            change.after = Version::of(*after, !settled);
        std::vector<Version> before = now.earlier;
        before.push_back(now.version(!now.synced));
        for (Version& version : before) {
            // Bytes the new version carries anyway need not go twice.
            if (version.bytes && change.after.bytes && *version.bytes == *change.after.bytes)
                version.bytes.reset();
            const bool listed = std::any_of(change.before.begin(), change.before.end(),
                                            [&](const Version& v) { return v == version; });
            if (!listed && change.before.size() < SaveJournal::kMaxBeforeVersions)
                change.before.push_back(std::move(version));
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

bool SaveSetStore::writeJournal(const Changes& changes) {
    FileOperations& ops = operations();
    const std::string writing = docPath(kJournalWritingName);
    if (!ops.makeDirectories(docPath(kSaveDir)) ||
        !ops.writeFile(writing, SaveJournal::encodeChanges(changes), true)) {
        engine::log("Error : SaveSetStore::commit --> the journal could not be written!");
        ops.remove(writing);
        return false;
    }
    if (!ops.rename(writing, docPath(kJournalName))) {
        engine::log("Error : SaveSetStore::commit --> the journal could not be put in place!");
        ops.remove(writing);
        return false;
    }
    // Until the folder is synced, a power cut may bring the previous journal back: the new set
    // is the save only after this. It also makes every earlier rename in "temp/" durable.
    if (!ops.syncDirectory(docPath(kSaveDir))) {
        engine::log("Error : SaveSetStore::commit --> the journal's folder could not be synced!");
        return false;
    }
    foldersSynced();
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
        if (now.bytes == wanted)
            continue;
        const std::string path = docPath(kSaveDir + name);
        struct stat info {};
        const bool done = wanted ? replacePlain(name, *wanted)
                                 : (::lstat(path.c_str(), &info) != 0 || ops.remove(path));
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

bool SaveSetStore::syncWrittenFiles() {
    FileOperations& ops = operations();
    std::vector<Known*> synced;
    bool ok = true, pending = false;
    for (auto& [name, file] : onDisk_) {
        pending = pending || !file.earlier.empty();
        if (file.synced || !file.bytes)
            continue;
        if (ops.syncFile(docPath(kSaveDir + name)))
            synced.push_back(&file);
        else
            ok = false;
    }
    if (synced.empty() && !pending)
        return ok;
    // The renames that put the copies in place must last as well.
    if (!ops.syncDirectory(docPath(kSaveDir)))
        return false;
    foldersSynced();
    for (Known* file : synced)
        file->synced = true;
    return ok;
}

void SaveSetStore::dropJournal() {
    committed_.reset();
    onDisk_.clear();
    operations().remove(docPath(kJournalName));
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
            onDisk_[change->name] = Known{plain.bytes, !carried, {}};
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
            onDisk_[name] = Known{plain.bytes, false, {}};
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

bool SaveSetStore::settle() {
    const bool stagedWhole = !StagedSaveSet::hasLeftovers() || StagedSaveSet::settle();
    removeUnfinishedWrites();
    committed_.reset();
    onDisk_.clear();
    const std::optional<std::string> bytes = files()->readDocText(kJournalName, kMaxJournalBytes);
    if (!bytes) {
        if (files()->isDocPresent(kJournalName)) {
            engine::log(
                "Error : SaveSetStore::settle --> the save journal cannot be read, ignored");
            dropJournal();
        }
        return stagedWhole;
    }
    std::string why;
    if (std::optional<Changes> changes = SaveJournal::decodeChanges(*bytes, &why))
        return applyChanges(*changes);
    if (std::optional<Files> whole = SaveJournal::decode(*bytes))
        return applyWholeSet(*whole);
    // Journals are synced before they are renamed into place, so this one was not written
    // by a commit: the files stand as they are.
    engine::log("Error : SaveSetStore::settle --> the save journal is not whole (%s), ignored",
                why.c_str());
    dropJournal();
    return stagedWhole;
}
