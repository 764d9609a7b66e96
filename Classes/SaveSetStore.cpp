#include "SaveSetStore.h"

#include "FileOperations.h"
#include "GameLayerFactory.h"
#include "KroFileUtiles.h"
#include "StagedSaveSet.h"
#include "engine/log.h"

namespace {

const char* const kSaveDir = "temp/";
const char* const kJournalName = "temp/.journal";
const char* const kJournalWritingName = "temp/.journal.writing";
const char* const kRecoverName = "recover.txt";

KroFileUtiles* files() {
    return KroFileUtiles::getKroFileUtiles();
}

FileOperations& operations() {
    return files()->fileOperations();
}

std::string docPath(const std::string& name) {
    return files()->getDocFilePath(name);
}

bool inSet(const SaveSetStore::Files& set, const std::string& name) {
    for (const auto& entry : set) {
        if (entry.first == name)
            return true;
    }
    return false;
}

// The set in writing order: the recover file last, so that a reader of the plain files who
// comes before the next start never sees the new recover file with old windows.
std::vector<const std::pair<std::string, std::string>*> writingOrder(
    const SaveSetStore::Files& set) {
    std::vector<const std::pair<std::string, std::string>*> ordered;
    const std::pair<std::string, std::string>* recover = nullptr;
    for (const auto& entry : set) {
        if (entry.first == kRecoverName)
            recover = &entry;
        else
            ordered.push_back(&entry);
    }
    if (recover)
        ordered.push_back(recover);
    return ordered;
}

}  // namespace

std::string SaveSetStore::journalName() {
    return kJournalName;
}
std::string SaveSetStore::journalWritingName() {
    return kJournalWritingName;
}

std::optional<std::string> SaveSetStore::unwrittenFile(const std::string& name) const {
    if (!committed_)
        return std::nullopt;
    for (const auto& [entryName, bytes] : *committed_) {
        if (entryName != name)
            continue;
        auto known = written_.find(name);
        if (known == written_.end() || known->second != bytes)
            return bytes;
        return std::nullopt;
    }
    return std::nullopt;
}

bool SaveSetStore::writeJournal(const Files& set) {
    for (const auto& entry : set) {
        if (!SaveJournal::isPlainName(entry.first)) {
            engine::log("Error : SaveSetStore::commit --> [%s] is not a plain file name!",
                        entry.first.c_str());
            return false;
        }
    }
    FileOperations& ops = operations();
    const std::string writing = docPath(kJournalWritingName);
    if (!ops.makeDirectories(docPath(kSaveDir)) ||
        !ops.writeFile(writing, SaveJournal::encode(set), true)) {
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
    // is the save only after this.
    if (!ops.syncDirectory(docPath(kSaveDir))) {
        engine::log("Error : SaveSetStore::commit --> the journal's folder could not be synced!");
        return false;
    }
    return true;
}

void SaveSetStore::writeLayout(std::vector<std::string>& failed) {
    FileOperations& ops = operations();
    for (const auto* entry : writingOrder(*committed_)) {
        const auto& [name, bytes] = *entry;
        auto known = written_.find(name);
        if (known != written_.end() && known->second == bytes)
            continue;
        written_.erase(name);
        if (!ops.writeFile(docPath(kSaveDir + name), bytes, false)) {
            failed.push_back(name);
            continue;
        }
        written_[name] = bytes;
    }
    // A window the new set does not hold must not survive from an older set.
    for (const std::string& name : GameLayerFactory::getConfigFileNames()) {
        if (inSet(*committed_, name))
            continue;
        const std::string path = docPath(kSaveDir + name);
        if (KroFileUtiles::pathExists(path) && !ops.remove(path))
            failed.push_back(name);
    }
}

SaveSetStore::CommitResult SaveSetStore::commit(const Files& set) {
    CommitResult result;
    if (StagedSaveSet::hasLeftovers() && !StagedSaveSet::settle())
        engine::log("Error : SaveSetStore::commit --> an earlier staged save stays unsettled");
    if (!writeJournal(set)) {
        result.failed.push_back(kJournalName);
        return result;
    }
    result.committed = true;
    committed_ = set;
    writeLayout(result.failed);
    return result;
}

void SaveSetStore::loadJournal() {
    committed_.reset();
    const std::optional<std::string> bytes = files()->readDocText(kJournalName);
    if (!bytes)
        return;
    std::string why;
    committed_ = SaveJournal::decode(*bytes, &why);
    if (committed_)
        return;
    // Journals are synced before they are renamed into place, so this one was not written
    // by a commit: the files stand as they are.
    engine::log("Error : SaveSetStore::settle --> the save journal is not whole (%s), ignored",
                why.c_str());
    operations().remove(docPath(kJournalName));
}

void SaveSetStore::learnLayoutFromDisk() {
    written_.clear();
    for (const auto& [name, bytes] : *committed_) {
        const std::optional<std::string> onDisk = files()->readDocText(kSaveDir + name);
        if (onDisk && *onDisk == bytes)
            written_[name] = bytes;
    }
}

bool SaveSetStore::settle() {
    const bool stagedWhole = !StagedSaveSet::hasLeftovers() || StagedSaveSet::settle();
    // A journal still being written was never committed.
    if (files()->isDocPresent(kJournalWritingName) &&
        !operations().remove(docPath(kJournalWritingName)))
        engine::log("Error : SaveSetStore::settle --> an unfinished journal could not be removed");
    loadJournal();
    if (!committed_) {
        written_.clear();
        return stagedWhole;
    }
    // The journal is newer than anything staged (this build never stages), so once its set is
    // written out the save is whole whatever the staged settle did.
    learnLayoutFromDisk();
    std::vector<std::string> failed;
    writeLayout(failed);
    for (const std::string& name : failed)
        engine::log("Error : SaveSetStore::settle --> [%s] could not be brought up to the save",
                    name.c_str());
    return failed.empty();
}
