/*
 * Turns JSON window descriptions into linked windows, hotspots and states, and turns them back
 * into JSON with the same member names. A build runs in two passes: parseGameWind, parsePNC and
 * parsePNC_State create the objects and queue each state that leads somewhere, then
 * bindPendingStates resolves the queued tags once the files have been read. Objects go to the
 * keep... methods as soon as they are created, so the lists and links elsewhere are plain
 * pointers. The singleton builds itself in its constructor, and a later buildGameWindData replaces
 * what the look-ups see.
 */
#include "GameLayerFactory.h"

#include <json/json.h>

#include "GameAssert.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "LanguageTexts.h"
#include "ResourcePathManager.h"
#include "engine/log.h"

namespace {

const char* const kSource = "jni/../../Classes/GameLayerFactory";
// Windows that states lead to have tags above this.
constexpr int kMinTargetWindTag = 1000000;
// Means "leads nowhere" in both directions: it is written as gWindTag for a state without a
// window, and a state read with it is not queued for binding.
constexpr int kNoTarget = -1;

void logSeparator() {
    engine::log("%s", std::string(63, '=').c_str());
}

}  // namespace

// The names serve two sources: with "config/" in front they locate the packaged files, and bare
// they are the keys asked of GameRecover. The order matters when two windows share a tag, because
// getGameWind returns the one read first.
const std::vector<std::string>& GameLayerFactory::getConfigFileNames() {
    static const std::vector<std::string> names = {
        "window_start.txt",
        "window_hospital.txt",
        "window_ending.txt",
        "pop_Clock.txt",
        "pop_Baoi.txt",
        "pop_Guizi.txt",
        "pop_Kuzi.txt",
        "pop_Zhentou.txt",
        "window_House.txt",
        "window_YiYuan.txt",
        "pop_ZouLangChuangHu.txt",
        "pop_ZouLangLaJiTong.txt",
        "pop_ZouLangXiangzi.txt",
        "window_Zhoulang.txt",
        "pop_CeSuosShuiguan.txt",
        "window_CeSuo.txt",
        "pop_CeSuoLaJiTong.txt",
        "window_Mingong.txt",
        "window_EndBaozi.txt",
    };
    return names;
}

// The constructor runs the whole build while this static is still being initialised, so code
// reached from the build must not call getFactory() again. That is why LanguageTexts is handed
// *this. The instance is never deleted.
GameLayerFactory* GameLayerFactory::getFactory() {
    static GameLayerFactory* instance = new GameLayerFactory();
    return instance;
}

GameLayerFactory::GameLayerFactory() {
    engine::log("GameLayerFactory --> construct!");
    buildGameWindData();
}

// Takes ownership and hands back a plain pointer. Growth of the vector moves the unique_ptrs but
// not the objects behind them, so pointers given out earlier stay valid.
NPC_State* GameLayerFactory::keepState(std::unique_ptr<NPC_State> state) {
    ownedStates_.push_back(std::move(state));
    return ownedStates_.back().get();
}

NPC* GameLayerFactory::keepNPC(std::unique_ptr<NPC> npc) {
    ownedNPCs_.push_back(std::move(npc));
    return ownedNPCs_.back().get();
}

GameWind* GameLayerFactory::keepWind(std::unique_ptr<GameWind> wind) {
    ownedWinds_.push_back(std::move(wind));
    return ownedWinds_.back().get();
}

// The steps depend on their order: the old lists are emptied, the files parsed, the tags compared,
// the states bound, and the language's words applied last to the finished windows.
void GameLayerFactory::buildGameWindData() {
    engine::log("GameLayerFactory::buildGameWindData ----> read file to rebuild self!");
    fileUtiles_ = KroFileUtiles::getKroFileUtiles();
    // Layers and rules may still point at the old windows: retire them, never destroy them.
    retiredWinds_.insert(retiredWinds_.end(), winds_.begin(), winds_.end());
    winds_.clear();
    pendingStates_.clear();
    pendingTags_.clear();
    loadedTags_.clear();
    brokenSavedCopies_.clear();

    GameRecover* recover = GameRecover::getRecover();
    // Asked once before the loop, so one build takes its files from a single source and does not
    // mix saved windows with packaged ones.
    const bool fromSave = recover->needRecover();
    logSeparator();
    engine::log("needRecover = %s", fromSave ? "True" : "False");
    logSeparator();

    for (const std::string& name : getConfigFileNames()) {
        bool ok = false;
        const std::string text =
            fromSave ? recover->getGameWindFileData(name, ok) : readFile("config/" + name, ok);
        if (!ok) {
            engine::log("Error : GameLayerFactory::GameLayerFactory --> read file[%s] error!",
                        name.c_str());
            // If raise returns, the text is still handed to parseGameWind. For a packaged file
            // that text is empty, holds no JSON object and is rejected there, so an unreadable
            // file ends on the same path as one that does not parse.
            GameAssert::raise(kSource, "buildGameWindData", 144);
        }
        if (parseGameWind(text, name)) {
            engine::log("Infor : GameLayerFactory::GameLayerFactory --> parse file[%s] Success!",
                        name.c_str());
            continue;
        }
        engine::log("Error : GameLayerFactory::GameLayerFactory --> parse file[%s] error!",
                    name.c_str());
        GameAssert::raise(kSource, "buildGameWindData", 150);
        // A window the dump did not save (its shipped file never loaded) is no damage of the
        // save; a copy that is there but empty, cut short or unreadable is.
        if (fromSave && (!ok || recover->hasGameWindFile(name)))
            brokenSavedCopies_.push_back(name);
    }
    // Both calls need the whole set of files: a clash can lie between the first and the last one,
    // and a state may lead to a window that is read after its own.
    validateGameWindTagUnique();
    bindPendingStates();
    // The words of the current language, whichever language the files (a save) were written in.
    LanguageTexts::getTexts()->applyToWindows(*this);
}

// The plain pointer lists are emptied together with their owners; left filled, they would point at
// destroyed objects. The tags and broken names go too, so the next parseGameWind starts from an
// empty registry.
void GameLayerFactory::destroyAllGameWinds() {
    winds_.clear();
    pendingStates_.clear();
    pendingTags_.clear();
    loadedTags_.clear();
    brokenSavedCopies_.clear();
    retiredWinds_.clear();
    ownedStates_.clear();
    ownedNPCs_.clear();
    ownedWinds_.clear();
}

// pendingStates_ and pendingTags_ run in parallel: entry i of one belongs to entry i of the other,
// so they must be filled and cleared together.
void GameLayerFactory::bindPendingStates() {
    for (std::size_t i = 0; i < pendingStates_.size(); ++i) {
        const int tag = pendingTags_[i];
        GameWind* target = getGameWind(tag);
        if (target) {
            pendingStates_[i]->setGameWind(target);
            engine::log("Delay bind gameWind --> Tag = %d success!", tag);
            continue;
        }
        engine::log("GameLayerFactory --> delay bind error! the wind which tag = %d not found!",
                    tag);
        // Here the state keeps the null window it was created with. The loop goes on if raise
        // returns, so one run can report several unresolved tags.
        engine::logText(pendingStates_[i]->toString());
        GameAssert::raise(kSource, "buildGameWindData", 170);
    }
}

// Touches the windows in the look-ups only; retired ones keep their condition. The picture is
// unlinked first, so init() runs on a hotspot with no sprite attached.
void GameLayerFactory::resetGameWindData() {
    for (GameWind* wind : winds_) {
        for (NPC* npc : wind->getNPCs()) {
            npc->setRelativedSprite(nullptr);
            npc->init();
        }
    }
}

// A linear search in reading order. With a repeated tag the earlier window hides the later one;
// with an unknown tag the result is null, which callers must test.
GameWind* GameLayerFactory::getGameWind(int tag) const {
    for (GameWind* wind : winds_) {
        if (wind->getTag() == tag)
            return wind;
    }
    return nullptr;
}

// Lists declared tags, not built windows: a file whose hotspots failed is still counted. A tag
// from here can therefore give null in getGameWind.
std::vector<int> GameLayerFactory::getLoadedGameWindTagVec() const {
    std::vector<int> tags;
    tags.reserve(loadedTags_.size());
    for (const auto& entry : loadedTags_)
        tags.push_back(entry.first);
    return tags;
}

// Searches the declared tags, so it can also name a file that produced no window. An unknown tag
// is raised as an error and, if raise returns, answered with the placeholder text below.
std::string GameLayerFactory::getGameWindConfigFileName(int tag) const {
    for (const auto& [loadedTag, name] : loadedTags_) {
        if (loadedTag == tag)
            return name;
    }
    GameAssert::raise(kSource, "getGameWindConfigFileName", 358);
    return "Un-kown";
}

// Unlike the file name look-up, an unknown tag only leaves a log entry and gives empty text, so a
// caller has to treat "" as no window.
std::string GameLayerFactory::getGameWindJsonString(int tag) const {
    GameWind* wind = getGameWind(tag);
    if (!wind) {
        engine::log("Waring: getGameWindJsonString ---> Can not found the GameWind which tag = %d",
                    tag);
        return "";
    }
    return JsonReading::writeStyled(getGameWindJsonValue(wind));
}

// Gives one path per window in reading order; a background shared by two windows is listed twice.
std::vector<std::string> GameLayerFactory::getAllBgFile() const {
    std::vector<std::string> files;
    for (GameWind* wind : winds_)
        files.push_back(ResourcePathManager::getManager()->getPath(wind->getBGFile()));
    return files;
}

// Walks all states of each hotspot, not just the current one, so pictures that show up later in
// the game are included. Empty names are skipped and repeats are kept.
std::vector<std::string> GameLayerFactory::getAllSpriteFile() const {
    std::vector<std::string> files;
    ResourcePathManager* paths = ResourcePathManager::getManager();
    for (GameWind* wind : winds_) {
        for (NPC* npc : wind->getNPCs()) {
            for (NPC_State* state : npc->getMyStateVec()) {
                if (!state->getFileName().empty())
                    files.push_back(paths->getPath(state->getFileName()));
                if (!state->getSleepFileName().empty())
                    files.push_back(paths->getPath(state->getSleepFileName()));
            }
        }
    }
    return files;
}

// Compares each pair once and logs each clash before raising a single time at the end, so one run
// shows them all.
void GameLayerFactory::validateGameWindTagUnique() const {
    bool duplicated = false;
    for (std::size_t i = 0; i < loadedTags_.size(); ++i) {
        for (std::size_t j = i + 1; j < loadedTags_.size(); ++j) {
            const auto& first = loadedTags_[i];
            const auto& second = loadedTags_[j];
            // Entries with the same name are not a clash. Two texts parsed with the default empty
            // file name, for example, may carry the same tag.
            if (first.first != second.first || first.second == second.second)
                continue;
            engine::log("Fuck! ----> file[%s] and file[%s] have the same windTag = [%d]",
                        first.second.c_str(), second.second.c_str(), first.first);
            duplicated = true;
        }
    }
    if (duplicated)
        GameAssert::raise(kSource, "validateGameWindTagUnique", 253);
}

// Has three results: a null buffer sets ok to false; a buffer of size 0 sets ok to true with empty
// text; otherwise the bytes are copied. The buffer belongs to this method, which frees it on each
// path.
std::string GameLayerFactory::readFile(std::string resourceName, bool& ok) const {
    KroFileUtiles* files = fileUtiles_ ? fileUtiles_ : KroFileUtiles::getKroFileUtiles();
    unsigned long size = 0;
    unsigned char* buffer = files->readResourceFile(resourceName, &size);
    if (size == 0) {
        delete[] buffer;
        if (!buffer) {
            engine::log("GameLayerFactory::readFile[%s],read file failed!", resourceName.c_str());
            ok = false;
            return "";
        }
        engine::log("GameLayerFactory::readFile[%s],size == 0", resourceName.c_str());
        ok = true;
        return "";
    }
    // The length is passed explicitly, so the buffer needs no terminating zero and a zero byte
    // inside the file does not cut the text short.
    std::string text(reinterpret_cast<const char*>(buffer), size);
    delete[] buffer;
    ok = true;
    return text;
}

// ---------------------------------------------------------------- reading

bool GameLayerFactory::parseGameWind(std::string text, std::string fileName) {
    // The members are fetched before the parse result is tested: Fields collects wrong types, and
    // one check below covers bad syntax, a root that is no object and a bad member. Nothing has
    // been recorded or built at that point.
    Json::Value root;
    std::string why;
    const bool parsed = JsonReading::parse(text, root, &why);
    JsonReading::Fields fields(root);
    const std::string typeText = fields.getString("NewWindType");
    const int tag = fields.getInt("tag");
    const std::string bgFile = fields.getString("bg_file");
    const std::string mp3File = fields.getString("bgMp3File");
    const std::string effectFile = fields.getString("effectFile");
    // A wrong type for a window member reads like text that is not a window at all.
    if (!parsed || !root.isObject() || !fields.ok()) {
        engine::log("GameLayerFactory::parseGameWind,reader.parse failed!");
        if (!why.empty() || !fields.ok())
            engine::logText(parsed ? fields.error() : why);
        engine::logText(text);
        return false;
    }

    const NewWindType type = getType(typeText);
    if (type == New_Invalid)
        GameAssert::raise(kSource, "parseGameWind", 296);

    // Recorded before the hotspots are read, so a file whose hotspots fail keeps its tag.
    loadedTags_.emplace_back(tag, fileName);

    // A window without an npc_vec array simply has no hotspots. The writer relies on this, since
    // it adds the member only when there is a hotspot to append.
    std::vector<NPC*> npcs;
    const Json::Value& npcValues = fields.get("npc_vec");
    if (npcValues.isArray()) {
        for (const Json::Value& npcValue : npcValues) {
            NPC* npc = parsePNC(npcValue);
            // One bad hotspot rejects the whole window. Hotspots and states already built for it
            // stay owned by the registry, so states they have queued for binding remain valid
            // pointers.
            if (!npc) {
                engine::log("GameLayerFactory::parseGameWind error!,npc_vec[i] is error!");
                return false;
            }
            npcs.push_back(npc);
        }
    }
    GameWind* wind = keepWind(std::make_unique<GameWind>(bgFile, npcs, type, tag));
    wind->setEffectFile(effectFile);
    wind->setMP3File(mp3File);
    winds_.push_back(wind);
    return true;
}

// Returns null when the hotspot cannot be used, which makes parseGameWind give up the window. The
// plain members are checked before the first state is built.
NPC* GameLayerFactory::parsePNC(const Json::Value& value) {
    if (value.isNull()) {
        engine::log("GameLayerFactory::parsePNC current npcRoot is NULL ");
        return nullptr;
    }
    JsonReading::Fields fields(value);
    const int priority = fields.getInt("priority");
    const bool hot = fields.getBool("hot");
    const engine::Rect board(fields.getFloat("myBoarder_x"), fields.getFloat("myBoarder_y"),
                             fields.getFloat("myBoarder_w"), fields.getFloat("myBoarder_h"));
    const int tag = fields.getInt("tag");
    const engine::Vec2 pos(fields.getFloat("pos_x"), fields.getFloat("pos_y"));
    const int zOrder = fields.getInt("zOrder");
    // The member may be absent, which starts the hotspot in its first state; a written copy
    // carries the index reached in play.
    int currentIndex = fields.getInt("currentStateIndex", 0);
    if (!fields.ok()) {
        engine::log("GameLayerFactory::parsePNC current npc is error! %s", fields.error().c_str());
        return nullptr;
    }

    const Json::Value& stateValues = fields.get("NPC_State");
    if (!stateValues.isArray()) {
        engine::log("GameLayerFactory::parsePNC current the npc's NPC_State is error!");
        GameAssert::raise(kSource, "parsePNC", 450);
        return nullptr;
    }
    // A hotspot must have a state: an empty list fails like its first state failing.
    if (stateValues.empty()) {
        engine::log("GameLayerFactory::parsePNC parse NPC_State[%d] error", 0);
        GameAssert::raise(kSource, "parsePNC", 440);
        return nullptr;
    }
    std::vector<NPC_State*> states;
    for (Json::ArrayIndex i = 0; i < stateValues.size(); ++i) {
        NPC_State* state = parsePNC_State(stateValues[i]);
        if (!state) {
            engine::log("GameLayerFactory::parsePNC parse NPC_State[%d] error",
                        static_cast<int>(i));
            GameAssert::raise(kSource, "parsePNC", 440);
            return nullptr;
        }
        states.push_back(state);
    }

    NPC* npc = keepNPC(std::make_unique<NPC>(states, board, pos, tag, priority, hot));
    // With three states the valid indexes are 0 to 2, so 3 or -1 falls back to 0. The list is
    // known to be non-empty here, so states[0] exists.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(states.size())) {
        engine::log(
            "Waring : GameLayerFactory::parsePNC --> currentStateIndex = %d is out of the "
            "state list, use the first state",
            currentIndex);
        currentIndex = 0;
    }
    // The file stores a position in the list but changeState wants a tag, so index 2 is first
    // translated into the tag of states[2].
    npc->changeState(states[static_cast<std::size_t>(currentIndex)]->getTag(), true);
    npc->initZOrder(zOrder);
    return npc;
}

NPC_State* GameLayerFactory::parsePNC_State(const Json::Value& value) {
    if (value.isNull()) {
        engine::log("GameLayerFactory::parsePNC_State current npcStateRoot is NULL ");
        return nullptr;
    }
    JsonReading::Fields fields(value);
    const int tag = fields.getInt("tag");
    const std::string fileName = fields.getString("fileName");
    const std::string sleepFileName = fields.getString("sleepFileName");
    const int windTag = fields.getInt("gWindTag");
    // A state has a position of its own only when both coordinates are present. The flag is kept
    // apart because the values alone could not tell a missing position from a real one.
    const bool hasPos = fields.has("pos_x") && fields.has("pos_y");
    const engine::Vec2 pos(fields.getFloat("pos_x"), fields.getFloat("pos_y"));
    const std::string activeMusic = fields.getString("npcActiveMusicFile");
    const std::string sleepMusic = fields.getString("npcSleepMusicFile");
    const std::string stateMusic = fields.getString("musicFile");
    const std::string clickedMusic = fields.getString("npcClickedMusicFile");
    const std::string notNeedMsg = fields.getString("notNeedThisMsg");
    std::vector<std::string> messages;
    const Json::Value& messageValues = fields.get("messagesVec");
    if (messageValues.isArray()) {
        for (const Json::Value& messageValue : messageValues) {
            JsonReading::Fields message(messageValue);
            messages.push_back(message.getString("msg"));
            // Each message has its own Fields, so its error is copied to the state's; the single
            // check below then rejects the state for a bad message too.
            if (!message.ok())
                fields.fail("messagesVec: " + message.error());
        }
    }
    if (!fields.ok()) {
        engine::log("GameLayerFactory::parsePNC_State current npcState is error! %s",
                    fields.error().c_str());
        return nullptr;
    }

    // The window argument is null because the target may not have been read yet; bindPendingStates
    // fills it in later.
    NPC_State* state =
        keepState(std::make_unique<NPC_State>(messages, fileName, sleepFileName, nullptr));
    state->setTag(tag);
    state->setNotNeedMsg(notNeedMsg);
    state->setNpcClickedMusicFile(clickedMusic);
    state->setNpcActiveMusicFile(activeMusic);
    state->setNpcSleepMusicFile(sleepMusic);
    state->setMusicFile(stateMusic);
    if (hasPos)
        state->setPos(pos);
    // -1 skips this block. For other values the bound is exclusive: 1000000 raises, 1000001 is the
    // lowest tag that does not.
    if (windTag != kNoTarget) {
        if (windTag <= kMinTargetWindTag)
            GameAssert::raise(kSource, "parsePNC_State", 562);
        pendingStates_.push_back(state);
        pendingTags_.push_back(windTag);
    }
    return state;
}

// ---------------------------------------------------------------- writing

Json::Value GameLayerFactory::getGameWindJsonValue(GameWind* wind) const {
    // The member names here must match those parseGameWind reads, or a written window would not
    // load again. A null window gives an empty object.
    Json::Value root(Json::objectValue);
    if (!wind)
        return root;
    root["NewWindType"] = getNewWindTypeString(wind->getType());
    root["tag"] = wind->getTag();
    root["bg_file"] = wind->getBGFile();
    root["bgMp3File"] = wind->getMp3File();
    root["effectFile"] = wind->getEffectFile();
    const std::vector<NPC*> npcs = wind->getNPCs();
    for (std::size_t i = 0; i < npcs.size(); ++i) {
        Json::Value npcValue = getNPCJsonValue(npcs[i]);
        // The index is extra information for whoever reads the text; the parsing methods here
        // ignore it and go by the order in the array.
        npcValue["index"] = static_cast<int>(i);
        root["npc_vec"].append(npcValue);
    }
    return root;
}

Json::Value GameLayerFactory::getNPCJsonValue(NPC* npc) const {
    Json::Value value(Json::objectValue);
    if (!npc)
        return value;
    const engine::Rect board = npc->getMyBoard();
    value["priority"] = npc->getPriority();
    value["hot"] = npc->isHot();
    value["myBoarder_x"] = static_cast<double>(board.origin.x);
    value["myBoarder_y"] = static_cast<double>(board.origin.y);
    value["myBoarder_w"] = static_cast<double>(board.size.width);
    value["myBoarder_h"] = static_cast<double>(board.size.height);
    value["tag"] = npc->getTag();
    value["pos_x"] = static_cast<double>(npc->getPos().x);
    value["pos_y"] = static_cast<double>(npc->getPos().y);
    value["zOrder"] = npc->getZOrder();
    // This index is what lets a window read back resume in the state the hotspot had reached, not
    // in its first one.
    value["currentStateIndex"] = npc->getCurrentStateIndex();
    Json::Value& states = value["NPC_State"];
    states = Json::Value(Json::arrayValue);
    const std::vector<NPC_State*> stateList = npc->getMyStateVec();
    for (std::size_t i = 0; i < stateList.size(); ++i) {
        Json::Value stateValue = getNPC_StateJsonValue(stateList[i]);
        stateValue["index"] = static_cast<int>(i);
        states.append(stateValue);
    }
    return value;
}

Json::Value GameLayerFactory::getNPC_StateJsonValue(NPC_State* state) const {
    Json::Value value(Json::objectValue);
    if (!state)
        return value;
    value["tag"] = state->getTag();
    value["fileName"] = state->getFileName();
    value["sleepFileName"] = state->getSleepFileName();
    // Only the target's tag is written, never the target itself. Two windows that lead to each
    // other would otherwise be written inside one another without end.
    value["gWindTag"] = state->getWind() ? state->getWind()->getTag() : kNoTarget;
    // Both coordinates or neither are written, which is the form parsePNC_State uses to tell
    // whether a state has its own position.
    if (state->isPosEnale()) {
        const engine::Vec2 pos = state->getPos();
        value["pos_x"] = static_cast<double>(pos.x);
        value["pos_y"] = static_cast<double>(pos.y);
    }
    value["npcActiveMusicFile"] = state->getNPCActiveMusicFile();
    value["npcSleepMusicFile"] = state->getNPCSleepMusicFile();
    value["musicFile"] = state->getNPCMusicFile();
    value["npcClickedMusicFile"] = state->getNPCClickedMusicFile();
    value["notNeedThisMsg"] = state->getNotNeedMsg();
    const std::vector<std::string> messages = state->getMsgVec();
    // With no messages the messagesVec member is not created, and reading such a state gives an
    // empty list again.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Json::Value message(Json::objectValue);
        message["msg"] = messages[i];
        message["index"] = static_cast<int>(i);
        value["messagesVec"].append(message);
    }
    return value;
}
