#include "StagedSaveSet.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "FileOperations.h"
#include "GameLayerFactory.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "SaveJournal.h"
#include "engine/log.h"

namespace {

// Document names (relative to the writable directory).
const char* const kSaveDir = "temp/";
const char* const kStagingDir = "temp/.staging/";
const char* const kCommitMarker = "temp/.commit";
// The marker while it is being written (an atomic write): never a decision.
const char* const kCommitMarkerWriting = "temp/.commit.writing";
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

// Removes the staging folder with everything in it; false when something stays.
bool removeStagingDirectory() {
    const std::string dir = docPath(kStagingDir);
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error))
        return !KroFileUtiles::pathExists(dir);
    bool removed = true;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        removed = operations().remove(entry.path().string()) && removed;
    return operations().remove(dir) && removed;
}

// The save-set names listed in the commit marker; false when the marker is unreadable.
bool readCommitMarker(std::vector<std::string>& names) {
    const std::optional<std::string> text = files()->readDocText(kCommitMarker);
    Json::Value root;
    if (!text || !JsonReading::parse(*text, root) || !root.isArray())
        return false;
    for (const Json::Value& name : root) {
        // Only plain names inside "temp/" may be moved.
        if (!name.isString() || !SaveJournal::isPlainName(name.asString()))
            return false;
        names.push_back(name.asString());
    }
    return true;
}

// Moves every staged file of the marker into "temp/" and removes registry window files that are
// not in the set; the recover file goes last, so it is offered only with its own set.
bool applyCommit(const std::vector<std::string>& names) {
    std::vector<std::string> ordered;
    bool hasRecover = false;
    for (const std::string& name : names) {
        if (name == kRecoverName) {
            hasRecover = true;
            continue;
        }
        ordered.push_back(name);
    }
    auto moveIn = [](const std::string& name) {
        const std::string staged = docPath(kStagingDir + name);
        if (!KroFileUtiles::pathExists(staged))
            return true;  // moved by an earlier, interrupted attempt
        return operations().rename(staged, docPath(kSaveDir + name));
    };
    for (const std::string& name : ordered) {
        if (!moveIn(name))
            return false;
    }
    for (const std::string& name : GameLayerFactory::getConfigFileNames()) {
        bool listed = false;
        for (const std::string& inSet : names)
            listed = listed || inSet == name;
        const std::string path = docPath(kSaveDir + name);
        if (!listed && KroFileUtiles::pathExists(path) && !operations().remove(path))
            return false;
    }
    if (hasRecover && !moveIn(kRecoverName))
        return false;
    operations().syncDirectory(docPath(kSaveDir));
    if (!operations().remove(docPath(kCommitMarker)))
        return false;
    operations().syncDirectory(docPath(kSaveDir));
    // The switch is complete; staging left behind is removed by the next settle.
    removeStagingDirectory();
    return true;
}

}  // namespace

bool StagedSaveSet::hasLeftovers() {
    return files()->isDocPresent(kCommitMarker) || files()->isDocPresent(kStagingDir) ||
           files()->isDocPresent(kCommitMarkerWriting);
}

bool StagedSaveSet::settle() {
    if (files()->isDocPresent(kCommitMarkerWriting))
        operations().remove(docPath(kCommitMarkerWriting));
    if (!files()->isDocPresent(kCommitMarker)) {
        // No decision was taken: whatever is staged is an incomplete set.
        if (removeStagingDirectory())
            return true;
        engine::log("Error : StagedSaveSet::settle --> the staging folder could not be removed!");
        return true;  // the save itself is whole; the leftovers go at the next start
    }
    if (!files()->isDocPresent(kStagingDir)) {
        // Earlier builds created the staging folder without syncing "temp/", and synced it only
        // with the marker: a power cut right after the marker's rename may keep the marker and
        // lose the folder. Nothing had moved in yet, so the previous save stands whole.
        engine::log(
            "Error : StagedSaveSet::settle --> the commit lost its staging folder, dropped");
        operations().remove(docPath(kCommitMarker));
        return true;
    }
    std::vector<std::string> names;
    if (!readCommitMarker(names)) {
        // The marker is written atomically, so this is not our marker: leave the save alone.
        engine::log("Error : GameRecover::settleInterruptedDump --> commit marker is broken!");
        operations().remove(docPath(kCommitMarker));
        removeStagingDirectory();
        return true;
    }
    if (applyCommit(names))
        return true;
    engine::log("Error : GameRecover::settleInterruptedDump --> finishing the commit failed!");
    return false;
}

bool StagedSaveSet::commit(const Files& set, std::string* failedName) {
    settle();
    removeStagingDirectory();
    if (failedName)
        failedName->clear();
    Json::Value marker(Json::arrayValue);
    for (const auto& [name, text] : set) {
        if (!files()->writeToDocFile(kStagingDir + name, text, "w")) {
            if (failedName)
                *failedName = name;
            return false;
        }
        marker.append(name);
    }
    operations().syncDirectory(docPath(kStagingDir));
    // From here on the new set is complete: once the marker exists it will be switched in.
    if (!files()->writeToDocFile(kCommitMarker, JsonReading::writeStyled(marker), "w"))
        return false;
    std::vector<std::string> names;
    for (const auto& entry : set)
        names.push_back(entry.first);
    return applyCommit(names);
}
