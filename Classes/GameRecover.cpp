#include "GameRecover.h"

#include <pthread.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include "GameAssert.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "ToolLayer.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

const char* const kSource = "jni/../../Classes/GameRecover";
constexpr int kCurrentVersionCode = 2;

// Document names (relative to the writable directory).
const char* const kSaveDir = "temp/";
const char* const kRecoverName = "recover.txt";
const char* const kPropsName = "gettedProps.txt";

KroFileUtiles* files() {
    return KroFileUtiles::getKroFileUtiles();
}

std::string docPath(const std::string& name) {
    return files()->getDocFilePath(name);
}

const char* const kBoardCellsKey = "chessBoardCells";

// Eight whole numbers, read as they are: a hand-edited "3" or 3.5 is no cell.
std::optional<Chessboard::Cells> cellsOf(const Json::Value& value) {
    if (!value.isArray() || value.size() != Chessboard::kTileCount)
        return std::nullopt;
    Chessboard::Cells cells{};
    for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
        if (!value[i].isInt())
            return std::nullopt;
        cells[i] = value[i].asInt();
    }
    return cells;
}

// The saved board: none when the save has no board (an older save, or a board never laid out,
// whose tiles all stand on cell 0). A field that holds no arrangement is logged and dropped, so
// the board starts as in a new game instead of the whole save being refused.
std::optional<Chessboard::Cells> readBoardCells(JsonReading::Fields& fields) {
    if (!fields.has(kBoardCellsKey))
        return std::nullopt;
    const Json::Value& value = fields.get(kBoardCellsKey);
    const std::optional<Chessboard::Cells> cells = cellsOf(value);
    if (cells && *cells == Chessboard::Cells{})
        return std::nullopt;
    if (!cells || !Chessboard::isArrangement(*cells)) {
        engine::log(
            "Error : GameRecover::initRecoverData --> %s [%s] is not 8 different cells from 1 "
            "to 9, the board is laid out afresh!",
            kBoardCellsKey, JsonReading::writeCompact(value).c_str());
        return std::nullopt;
    }
    return cells;
}

}  // namespace

std::string GameRecover::recoverFileName() {
    return std::string(kSaveDir) + kRecoverName;
}
std::string GameRecover::propsFileName() {
    return std::string(kSaveDir) + kPropsName;
}
std::string GameRecover::windFileName(const std::string& configFileName) {
    return kSaveDir + configFileName;
}

bool GameRecover::settleInterruptedDump() {
    getRecover()->waitForAutosaves();
    return getRecover()->store_.settle();
}

bool GameRecover::syncSavedFiles() {
    getRecover()->waitForAutosaves();
    return getRecover()->store_.syncWrittenFiles();
}

bool GameRecover::commitSaveSet(const std::vector<std::pair<std::string, std::string>>& set,
                                std::vector<std::string>* failedNames) {
    getRecover()->waitForAutosaves();
    const SaveSetStore::CommitResult result = getRecover()->store_.commit(set);
    if (failedNames)
        *failedNames = result.failed;
    return result.complete();
}

// ---------------------------------------------------------------- the recover object

namespace {
GameRecover* g_recover = nullptr;
}

GameRecover* GameRecover::getRecover() {
    if (!g_recover)
        g_recover = new GameRecover();
    return g_recover;
}

GameRecover* GameRecover::existing() {
    return g_recover;
}

void GameRecover::finishAutosaves() {
    // Made only by a game that ran: a process that never saved has nothing to finish.
    if (g_recover)
        g_recover->writer_.reset();
}

GameRecover::GameRecover() {
    engine::log("GameRecover --> construct!");
    initRecoverData();
}

bool GameRecover::initRecoverData() {
    waitForAutosaves();
    if (!store_.settle()) {
        // Some files may already be the new ones and others not: resuming would mix two saves.
        needRecover_ = false;
        engine::log(
            "Error : GameRecover::initRecoverData --> the interrupted save could not be "
            "finished, no save is offered!");
        return false;
    }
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
    chessBoardCells_ = readBoardCells(fields);
    if (needRecover_) {
        applyPuzzleState(fields.has("chessBoardOpened") ? &chessOpened : nullptr,
                         fields.has("useMaskNum") ? &maskNum : nullptr);
        applySavedChessboard();
    }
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
    if (chessBoardCells_) {
        Json::Value cells(Json::arrayValue);
        for (int cell : *chessBoardCells_)
            cells.append(cell);
        root[kBoardCellsKey] = cells;
    }
    return JsonReading::writeStyled(root);
}

bool GameRecover::saveRecoverData() {
    refreshPuzzleState();
    return saveOneFile(kRecoverName, recoverJsonString());
}

bool GameRecover::savePropsData(std::string text) {
    return saveOneFile(kPropsName, text);
}

bool GameRecover::saveGameWindData(std::string fileName, std::string text) {
    return saveOneFile(fileName, text);
}

bool GameRecover::saveOneFile(const std::string& name, const std::string& text) {
    waitForAutosaves();
    const std::optional<SaveSetStore::Files>& committed = store_.committed();
    if (!committed) {
        // Without a journal the plain files are the save; a staged commit still pending would
        // bring an older copy back over this one, so it is finished first.
        store_.settle();
        store_.forget(name);
        return files()->writeToDocFile(kSaveDir + name, text, "w");
    }
    // The journal is the save: a file changed on its own goes in as part of the whole set,
    // or the next start would bring the journal's copy back.
    SaveSetStore::Files set = *committed;
    bool replaced = false;
    for (auto& [entryName, bytes] : set) {
        if (entryName == name) {
            bytes = text;
            replaced = true;
        }
    }
    if (!replaced)
        set.emplace_back(name, text);
    return store_.commit(set).complete();
}

std::string GameRecover::readSaveFile(const std::string& name, const char* function, bool& ok) {
    waitForAutosaves();
    const std::string docName = kSaveDir + name;
    const std::string path = docPath(docName);
    if (std::optional<std::string> pending = store_.unwrittenFile(name)) {
        // Committed, but its own copy could not be written: the journal's bytes are the save.
        ok = true;
        return *pending;
    }
    std::optional<std::string> text = files()->readDocText(docName);
    if (!text && !KroFileUtiles::pathExists(path)) {
        // An absent copy counts as empty: the caller decides what no window means.
        engine::log("Infor : GameRecover::%s file[%s] is empty", function, path.c_str());
        ok = true;
        return "";
    }
    if (!text) {
        engine::log("Error : GameRecover::%s file[%s] open error!", function, path.c_str());
        ok = false;
        return "";
    }
    if (text->empty())
        engine::log("Infor : GameRecover::%s file[%s] is empty", function, path.c_str());
    ok = true;
    return *text;
}

std::string GameRecover::getGameWindFileData(std::string fileName, bool& ok) {
    return readSaveFile(fileName, "getGameWindFileData", ok);
}

bool GameRecover::hasGameWindFile(const std::string& fileName) const {
    waitForAutosaves();
    return store_.unwrittenFile(fileName) || files()->isDocPresent(windFileName(fileName));
}

std::string GameRecover::getPropsFileData(bool& ok) {
    return readSaveFile(kPropsName, "getGameWindFileData", ok);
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

void GameRecover::applySavedChessboard() const {
    if (chessBoardCells_)
        GameLogic::restoreChessboardCells(*chessBoardCells_);
}

void GameRecover::refreshPuzzleState() {
    usedMaskNum_ = GameLogic::getUsedMaskNum();
    chessBoardOpened_ = GameLogic::isChessBoard4Opened();
    chessBoardCells_ = GameLogic::getLaidOutChessboardCells();
}

std::vector<std::pair<std::string, std::string>> GameRecover::gatherSaveSet() {
    GameDirector* director = GameDirector::getDirector();
    std::vector<std::pair<std::string, std::string>> set;
    ToolLayer* toolLayer = director->getToolLayer();
    set.emplace_back(kPropsName, toolLayer ? toolLayer->getToolLayerInforJsonStr() : "");
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    std::vector<GameWind*> winds;
    for (int tag : factory->getLoadedGameWindTagVec()) {
        GameWind* wind = factory->getGameWind(tag);
        // Only windows that changed since the last dump are written to text again.
        set.emplace_back(
            factory->getGameWindConfigFileName(tag),
            wind ? windowTexts_.textOf(*factory, wind) : factory->getGameWindJsonString(tag));
        winds.push_back(wind);
    }
    windowTexts_.keepOnly(winds);
    refreshPuzzleState();
    set.emplace_back(kRecoverName, recoverJsonString());
    return set;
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
    const bool offered = needRecover_;
    const int offeredBase = baseWindTag_, offeredPop = popWindTag_;
    needRecover_ = true;
    baseWindTag_ = director->getCurrentBaseGameWindTag();
    popWindTag_ = director->getCurrentPopGameWindTag();

    // The whole set is gathered first and switched in at once (see SaveSetStore), after the
    // autosaves under way, so that this save is the newest.
    waitForAutosaves();
    const std::vector<std::pair<std::string, std::string>> set = gatherSaveSet();
    const SaveSetStore::CommitResult result = store_.commit(set);
    if (result.complete()) {
        engine::log(
            "Infor : GameRecover::dumpRecoverFile ---> save GameWind and GettedProps OK,change "
            "need recover mask!");
    } else {
        logFailedSave(set, result.failed);
    }
    if (!result.committed) {
        // The previous save is untouched on disk and stays the one offered: a moment of full
        // disk must not cost the player the progress saved before.
        needRecover_ = offered;
        baseWindTag_ = offeredBase;
        popWindTag_ = offeredPop;
        engine::log(
            "Error : GameRecover::dumpRecoverFile ---> the new save could not be committed, "
            "the previous one is kept!");
    }
    engine::log("Infor : GameRecover::dumpRecoverFile --> end .... [%s] !",
                result.complete() ? "Success" : "Faild");
    return result.complete();
}

// ---------------------------------------------------------------- autosave

bool GameRecover::hasGameToAutosave() {
    // Only game scenes show a game; asked first, so that a launch's loading screen does not
    // make the game director before the game does.
    if (!dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()))
        return false;
    GameDirector* director = GameDirector::getDirector();
    return !director->isInMainPage() && director->getBaseLayer() &&
           director->getCurrentBaseGameWindTag() != -1;
}

void GameRecover::autosave(double nowSeconds) {
    if (autosaveOff_)
        return;
    logAutosaveOutcome();
    if (!hasGameToAutosave())
        return;
    if (fingerprint_.refresh())
        throttle_.changed();
    if (!throttle_.due(nowSeconds))
        return;
    postAutosave();
    throttle_.saved(nowSeconds);
}

void GameRecover::autosaveNow() {
    using Seconds = std::chrono::duration<double>;
    autosave(
        std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void GameRecover::postAutosave() {
    GameDirector* director = GameDirector::getDirector();
    needRecover_ = true;
    baseWindTag_ = director->getCurrentBaseGameWindTag();
    popWindTag_ = director->getCurrentPopGameWindTag();
    SaveSetStore::Files set = gatherSaveSet();
    ++autosaveCount_;
    if (!writer_) {
        // Once per process: a fork waits for the write under way (see SaveWriter).
        static const bool forkHandled =
            pthread_atfork(holdWriterForFork, releaseWriterAfterFork, abandonWriterInChild) == 0;
        if (!forkHandled)
            engine::log("Error : GameRecover::autosave --> no fork handler, do not fork now!");
        // When no save follows, the copies the saves wrote are synced, so that the next
        // journal carries only what changes then.
        writer_ = std::make_unique<SaveWriter>([this] { store_.syncWrittenFiles(); });
    }
    writer_->post([this, set = std::move(set)] {
        const SaveSetStore::CommitResult result = store_.commit(set);
        std::lock_guard<std::mutex> lock(outcomeMutex_);
        outcome_ = AutosaveOutcome{result.committed, result.failed};
    });
}

void GameRecover::logAutosaveOutcome() {
    std::optional<AutosaveOutcome> outcome;
    {
        std::lock_guard<std::mutex> lock(outcomeMutex_);
        if (!outcome_)
            return;
        outcome.swap(outcome_);
    }
    if (outcome->committed && outcome->failed.empty()) {
        if (autosaveFailing_)
            engine::log("Infor : GameRecover::autosave --> the game is saved again");
        autosaveFailing_ = false;
        return;
    }
    std::string names;
    for (const std::string& name : outcome->failed)
        names += (names.empty() ? "" : ", ") + name;
    if (outcome->committed) {
        // The journal holds the save; the copies it could not write come from it at the next
        // start. Nothing to try again.
        engine::log(
            "Error : GameRecover::autosave --> saved, but [%s] could not be written in place; "
            "the next start writes them from the journal",
            names.c_str());
        return;
    }
    // The previous save stays on the disk. The same state is tried again a second later, and
    // the failure is logged once until a save succeeds.
    throttle_.failed();
    if (!autosaveFailing_)
        engine::log(
            "Error : GameRecover::autosave --> the game could not be saved ([%s] not written); "
            "the previous save is kept and saving is tried again every second",
            names.c_str());
    autosaveFailing_ = true;
}

void GameRecover::waitForAutosaves() const {
    if (writer_)
        writer_->wait();
}

void GameRecover::setAutosaveOn(bool on) {
    autosaveOff_ = !on;
    if (on)
        return;
    // The destructor finishes the job under way and ends the thread.
    writer_.reset();
    logAutosaveOutcome();
}

void GameRecover::holdWriterForFork() {
    if (SaveWriter* writer = getRecover()->writer_.get())
        writer->holdForFork();
}

void GameRecover::releaseWriterAfterFork() {
    if (SaveWriter* writer = getRecover()->writer_.get())
        writer->releaseAfterFork();
}

void GameRecover::abandonWriterInChild() {
    // The child has no thread behind this writer: joining or waiting on it would never end.
    // It is left unfreed (its mutex stays as the fork left it); the next autosave of the child
    // starts a writer of its own.
    static_cast<void>(getRecover()->writer_.release());
}

void GameRecover::logFailedSave(const std::vector<std::pair<std::string, std::string>>& set,
                                const std::vector<std::string>& failedNames) {
    for (const std::string& failed : failedNames) {
        if (failed == SaveSetStore::journalName()) {
            engine::log(
                "Error : GameRecover::dumpRecoverFile ---> the save journal could not be "
                "written, no file of the set was saved!");
        } else if (failed == kRecoverName) {
            engine::log("Error : GameRecover::dumpRecoverFile ---> saveRecoverData error!");
        } else if (failed == kPropsName) {
            engine::log("Error : GameRecover::dumpRecoverFile ---> savePropsData error!");
        } else {
            engine::log(
                "Error : GameRecover::dumpRecoverFile ---> saveGameWindData error! file name is "
                "[%s]",
                failed.c_str());
        }
        for (const auto& [name, text] : set) {
            if (name == failed && name != kRecoverName)
                engine::logText(text);
        }
    }
}

bool GameRecover::removeRecover() {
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
// The damaged save is the player's progress and the evidence of what went wrong: a copy of the
// whole save folder goes to "damaged-saves/" in the data folder before the new game writes over
// it.
static void keepDamagedSave() {
    namespace fs = std::filesystem;
    const fs::path data(engine::FileUtils::getInstance()->getWritablePath());
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
    fs::path kept = data / "damaged-saves" / stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(kept, ec); ++n)
        kept = data / "damaged-saves" / (std::string(stamp) + "-" + std::to_string(n));
    fs::create_directories(kept, ec);
    if (!ec)
        fs::copy(data / kSaveDir, kept, fs::copy_options::recursive, ec);
    if (ec) {
        engine::log(
            "Error : GameRecover::recover --> the damaged save could not be kept in %s : %s",
            kept.string().c_str(), ec.message().c_str());
        return;
    }
    engine::log("Infor : GameRecover::recover --> the damaged save is kept in %s",
                kept.string().c_str());
}

void GameRecover::startNewGameInstead(const std::string& why, int line) {
    engine::log("%s", why.c_str());
    GameAssert::raise(kSource, "recover", line);
    engine::log("Error : GameRecover::recover --> the save cannot be resumed, a new game starts");
    keepDamagedSave();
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
    // A rebuild above forgot the board; without one the board may still point at the tiles of
    // a screen that went, so the saved cells are given again either way.
    applySavedChessboard();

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
