#include "GameRecover.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "GameAssert.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "ToolLayer.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

const char* const kSource = "jni/../../Classes/GameRecover";
constexpr int kCurrentVersionCode = 2;

// Document names (relative to the writable directory).
const char* const kSaveDir = "temp/";
const char* const kStagingDir = "temp/.staging/";
const char* const kCommitMarker = "temp/.commit";
const char* const kRecoverName = "recover.txt";
const char* const kPropsName = "gettedProps.txt";

GameRecover::CommitStepHook g_commitStepHook = nullptr;

KroFileUtiles* files() {
    return KroFileUtiles::getKroFileUtiles();
}

std::string docPath(const std::string& name) {
    return files()->getDocFilePath(name);
}

bool stepAllowed(const std::string& step) {
    return !g_commitStepHook || g_commitStepHook(step);
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void syncDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void removeStagingDirectory() {
    std::error_code error;
    std::filesystem::remove_all(docPath(kStagingDir), error);
}

// The save-set names listed in the commit marker; false when the marker is unreadable.
bool readCommitMarker(std::vector<std::string>& names) {
    unsigned long size = 0;
    unsigned char* data = files()->readDocFile(kCommitMarker, &size);
    if (!data)
        return false;
    const std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    Json::Value root;
    if (!JsonReading::parse(text, root) || !root.isArray())
        return false;
    for (const Json::Value& name : root) {
        // Only plain names inside "temp/" may be moved. A NUL would end the path early and
        // name the staging folder itself.
        if (!name.isString())
            return false;
        const std::string plain = name.asString();
        if (plain.empty() || plain.find_first_of(std::string("/\0", 2)) != std::string::npos ||
            plain[0] == '.')
            return false;
        names.push_back(plain);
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
        if (!exists(staged))
            return true;  // moved by an earlier, interrupted attempt
        if (!stepAllowed("rename " + name))
            return false;
        return std::rename(staged.c_str(), docPath(kSaveDir + name).c_str()) == 0;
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
        if (listed || !exists(path))
            continue;
        if (!stepAllowed("remove " + name) || std::remove(path.c_str()) != 0)
            return false;
    }
    if (hasRecover && !moveIn(kRecoverName))
        return false;
    syncDirectory(docPath(kSaveDir));
    if (!stepAllowed("remove marker") || std::remove(docPath(kCommitMarker).c_str()) != 0)
        return false;
    syncDirectory(docPath(kSaveDir));
    removeStagingDirectory();
    return true;
}

}  // namespace

void GameRecover::setCommitStepHook(CommitStepHook hook) {
    g_commitStepHook = hook;
}

std::string GameRecover::recoverFileName() {
    return std::string(kSaveDir) + kRecoverName;
}
std::string GameRecover::propsFileName() {
    return std::string(kSaveDir) + kPropsName;
}
std::string GameRecover::windFileName(const std::string& configFileName) {
    return kSaveDir + configFileName;
}

void GameRecover::settleInterruptedDump() {
    if (!exists(docPath(kCommitMarker))) {
        // No decision was taken: whatever is staged is an incomplete set.
        removeStagingDirectory();
        return;
    }
    std::vector<std::string> names;
    if (!readCommitMarker(names)) {
        // The marker is written atomically, so this is not our marker: leave the save alone.
        engine::log("Error : GameRecover::settleInterruptedDump --> commit marker is broken!");
        std::remove(docPath(kCommitMarker).c_str());
        removeStagingDirectory();
        return;
    }
    if (!applyCommit(names))
        engine::log("Error : GameRecover::settleInterruptedDump --> finishing the commit failed!");
}

bool GameRecover::commitSaveSet(const std::vector<std::pair<std::string, std::string>>& set,
                                std::string* failedName) {
    settleInterruptedDump();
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
    syncDirectory(docPath(kStagingDir));
    // From here on the new set is complete: once the marker exists it will be switched in.
    if (!files()->writeToDocFile(kCommitMarker, JsonReading::writeStyled(marker), "w"))
        return false;
    return applyCommit([&set] {
        std::vector<std::string> names;
        for (const auto& entry : set)
            names.push_back(entry.first);
        return names;
    }());
}

// ---------------------------------------------------------------- the recover object

GameRecover* GameRecover::getRecover() {
    static GameRecover* instance = new GameRecover();
    return instance;
}

GameRecover::GameRecover() {
    engine::log("GameRecover --> construct!");
    initRecoverData();
}

bool GameRecover::initRecoverData() {
    settleInterruptedDump();
    if (!files()->copyFileFromResToDocIfNotExist(recoverFileName(), "")) {
        engine::log("Error : GameRecover::initRecoverData --> cope file error!");
        return false;
    }
    unsigned long size = 0;
    unsigned char* data = files()->readDocFile(recoverFileName(), &size);
    if (!data) {
        engine::log("Error : GameRecover::initRecoverData --> read doc file error!");
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    if (text.empty()) {
        engine::log("Infor : GameRecover::initRecoverData --> data empty!");
        return true;
    }
    Json::Value root;
    if (!JsonReading::parse(text, root) || !root.isObject()) {
        engine::log("Error : GameRecover::initRecoverData --> json parse error!");
        return false;
    }
    JsonReading::Fields fields(root);
    const Json::Value& version = fields.get("CurrentVersionCode");
    if (!version.isInt() || version.asInt() != kCurrentVersionCode) {
        needRecover_ = false;
        engine::log("The Recover file's version is not CurrentGameVersion,so not recover!");
        return true;
    }
    // Everything is read before anything is applied: a save with a wrong type is not offered.
    const bool need = fields.getBool("needReCover", false);
    const int baseTag = fields.getInt("baseWindTag", baseWindTag_);
    const int popTag = fields.getInt("popWindTag", popWindTag_);
    const bool chessOpened = fields.getBool("chessBoardOpened", chessBoardOpened_);
    const int maskNum = fields.getInt("useMaskNum", usedMaskNum_);
    if (!fields.ok()) {
        needRecover_ = false;
        engine::log("Error : GameRecover::initRecoverData --> json parse error! %s",
                    fields.error().c_str());
        return false;
    }
    needRecover_ = need;
    baseWindTag_ = baseTag;
    popWindTag_ = popTag;
    if (needRecover_)
        applyPuzzleState(fields.has("chessBoardOpened") ? &chessOpened : nullptr,
                         fields.has("useMaskNum") ? &maskNum : nullptr);
    return true;
}

std::string GameRecover::recoverJsonString() const {
    Json::Value root(Json::objectValue);
    root["CurrentVersionCode"] = kCurrentVersionCode;
    root["needReCover"] = needRecover_;
    root["baseWindTag"] = baseWindTag_;
    root["popWindTag"] = popWindTag_;
    root["chessBoardOpened"] = chessBoardOpened_;
    root["useMaskNum"] = usedMaskNum_;
    return JsonReading::writeStyled(root);
}

bool GameRecover::saveRecoverData() {
    refreshPuzzleState();
    return files()->writeToDocFile(recoverFileName(), recoverJsonString(), "w");
}

bool GameRecover::savePropsData(std::string text) {
    return files()->writeToDocFile(propsFileName(), text, "w");
}

bool GameRecover::saveGameWindData(std::string fileName, std::string text) {
    return files()->writeToDocFile(windFileName(fileName), text, "w");
}

std::string GameRecover::readSaveFile(const std::string& docName, const char* function, bool& ok) {
    const std::string path = docPath(docName);
    unsigned long size = 0;
    unsigned char* data = files()->readDocFile(docName, &size);
    if (!data && !exists(path)) {
        // An absent copy counts as empty: the caller decides what no window means.
        engine::log("Infor : GameRecover::%s file[%s] is empty", function, path.c_str());
        ok = true;
        return "";
    }
    if (!data) {
        engine::log("Error : GameRecover::%s file[%s] open error!", function, path.c_str());
        ok = false;
        return "";
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    if (text.empty())
        engine::log("Infor : GameRecover::%s file[%s] is empty", function, path.c_str());
    ok = true;
    return text;
}

std::string GameRecover::getGameWindFileData(std::string fileName, bool& ok) {
    return readSaveFile(windFileName(fileName), "getGameWindFileData", ok);
}

bool GameRecover::hasGameWindFile(const std::string& fileName) const {
    return exists(docPath(windFileName(fileName)));
}

std::string GameRecover::getPropsFileData(bool& ok) {
    return readSaveFile(propsFileName(), "getGameWindFileData", ok);
}

void GameRecover::applyPuzzleState(const bool* chessBoardOpened, const int* usedMaskNum) {
    if (chessBoardOpened) {
        chessBoardOpened_ = *chessBoardOpened;
        GameLogic::setChessBoard4Opend(chessBoardOpened_);
    }
    if (usedMaskNum) {
        usedMaskNum_ = *usedMaskNum;
        GameLogic::setUsedMaskNum(usedMaskNum_);
    }
}

void GameRecover::refreshPuzzleState() {
    usedMaskNum_ = GameLogic::getUsedMaskNum();
    chessBoardOpened_ = GameLogic::isChessBoard4Opened();
}

bool GameRecover::dumpRecoverFile() {
    engine::log("Infor : GameRecover::dumpRecoverFile --> begin .... ");
    GameDirector* director = GameDirector::getDirector();
    if (director->isInMainPage()) {
        engine::log(
            "Infor : GameRecover::dumpRecoverFile --> This is in MainPage so not need dump "
            "file !");
        return true;
    }
    needRecover_ = true;
    baseWindTag_ = director->getCurrentBaseGameWindTag();
    popWindTag_ = director->getCurrentPopGameWindTag();

    // The whole set is gathered first and switched in at once (see commitSaveSet).
    std::vector<std::pair<std::string, std::string>> set;
    ToolLayer* toolLayer = director->getToolLayer();
    set.emplace_back(kPropsName, toolLayer ? toolLayer->getToolLayerInforJsonStr() : "");
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int tag : factory->getLoadedGameWindTagVec()) {
        set.emplace_back(factory->getGameWindConfigFileName(tag),
                         factory->getGameWindJsonString(tag));
    }
    refreshPuzzleState();
    set.emplace_back(kRecoverName, recoverJsonString());

    std::string failedName;
    const bool ok = commitSaveSet(set, &failedName);
    if (ok) {
        engine::log(
            "Infor : GameRecover::dumpRecoverFile ---> save GameWind and GettedProps OK,change "
            "need recover mask!");
    } else {
        logFailedSave(set, failedName);
    }
    if (!ok) {
        // A save that could not be completed is never offered: the previous one is turned off
        // too, because it no longer matches the game the player left.
        removeRecover();
    }
    engine::log("Infor : GameRecover::dumpRecoverFile --> end .... [%s] !",
                ok ? "Success" : "Faild");
    return ok;
}

void GameRecover::logFailedSave(const std::vector<std::pair<std::string, std::string>>& set,
                                const std::string& failedName) {
    if (failedName.empty() || failedName == kRecoverName) {
        engine::log("Error : GameRecover::dumpRecoverFile ---> saveRecoverData error!");
        return;
    }
    if (failedName == kPropsName) {
        engine::log("Error : GameRecover::dumpRecoverFile ---> savePropsData error!");
    } else {
        engine::log(
            "Error : GameRecover::dumpRecoverFile ---> saveGameWindData error! file name is "
            "[%s]",
            failedName.c_str());
    }
    for (const auto& [name, text] : set) {
        if (name == failedName)
            engine::logText(text);
    }
}

bool GameRecover::removeRecover() {
    // Finish any switch still pending first, so it can never bring the save back later.
    settleInterruptedDump();
    needRecover_ = false;
    baseWindTag_ = -1;
    popWindTag_ = -1;
    if (!saveRecoverData()) {
        engine::log("Error : GameRecover::setRecoveredOver save data error!");
        GameAssert::raise(kSource, "removeRecover", 150);
        return false;
    }
    return true;
}

// A save that cannot be shown would leave the player on the finished loading screen (or the
// menu) for ever, or in a game with holes: the broken save is turned off and a new game starts
// instead. The registry may hold windows read from the broken copies, so it is rebuilt first;
// with the save off it reads the shipped windows.
void GameRecover::startNewGameInstead(const std::string& why, int line) {
    engine::log("%s", why.c_str());
    GameAssert::raise(kSource, "recover", line);
    engine::log("Error : GameRecover::recover --> the save cannot be resumed, a new game starts");
    removeRecover();
    GameLayerFactory::getFactory()->buildGameWindData();
    GameDirector::getDirector()->makeNewAndJump(true);
}

bool GameRecover::recover(bool clearFirst) {
    if (!needRecover_)
        GameAssert::raise(kSource, "recover", 163);
    GameDirector* director = GameDirector::getDirector();
    if (clearFirst)
        director->clearAllBufferData();
    bool ok = false;
    const std::string props = getPropsFileData(ok);
    if (!ok) {
        startNewGameInstead("Error : GameDirector::GameDirector ---> recover read propsDoc error!",
                            176);
        return false;
    }
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    if (clearFirst)
        factory->buildGameWindData();
    const std::vector<std::string>& broken = factory->getBrokenSavedCopies();
    if (!broken.empty()) {
        std::string names;
        for (const std::string& name : broken)
            names += (names.empty() ? "" : ", ") + windFileName(name);
        startNewGameInstead(
            "Error : GameRecover::recover --> saved window files [" + names + "] cannot be read!",
            186);
        return false;
    }
    ToolLayer* toolLayer = director->getToolLayer();
    if (toolLayer && !toolLayer->initWithJsonFile(props)) {
        startNewGameInstead("Error : GameRecover::recover --> saved inventory [" + propsFileName() +
                                "] cannot be read!",
                            179);
        return false;
    }
    GameLogic::setUsedMaskNum(usedMaskNum_);
    GameLogic::setChessBoard4Opend(chessBoardOpened_);

    GameWind* base = factory->getGameWind(baseWindTag_);
    if (!base) {
        startNewGameInstead("Error : GameRecover::recover --> the saved base window " +
                                std::to_string(baseWindTag_) + " does not exist!",
                            193);
        return false;
    }
    director->swapWind(base);
    if (GameWind* pop = factory->getGameWind(popWindTag_))
        director->popUp(pop);
    return true;
}
