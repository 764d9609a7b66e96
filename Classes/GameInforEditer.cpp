#include "GameInforEditer.h"

#include "GameAssert.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "engine/log.h"

namespace {

const char* const kSource = "jni/../../Classes/GameInforEditer";
const char* const kInforFile = "infor/infor.txt";

bool isKnownLocale(int value) {
    return value >= Locale_None && value <= Locale_Other;
}

}  // namespace

GameInforEditer* GameInforEditer::getGameInfor() {
    static GameInforEditer* instance = new GameInforEditer();
    return instance;
}

GameInforEditer::GameInforEditer() : fileUtiles_(KroFileUtiles::getKroFileUtiles()) {
    commentUrl_ = "";
    fileUtiles_->copyFileFromResToDocIfNotExist(kInforFile, "");
    if (!initGameInfor(kInforFile))
        engine::log("\n======GameInforEditer construct failed !");
}

bool GameInforEditer::initGameInfor(std::string path) {
    engine::log("Loading gameInfor->%s", path.c_str());
    unsigned long size = 0;
    unsigned char* buffer = fileUtiles_->readDocFile(path, &size);
    if (!buffer || size == 0) {
        delete[] buffer;
        engine::log("\n=======readInforFile---->Load gameInfor->%s fail !", path.c_str());
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(buffer), size);
    delete[] buffer;
    if (!parseInforString(text)) {
        engine::logText(text);
        GameAssert::raise(kSource, "initGameInfor", 115);
    }
    return true;
}

bool GameInforEditer::parseInforString(std::string text) {
    Json::Value root;
    if (!JsonReading::parse(text, root) || !root.isObject()) {
        engine::log("\n=======parseInforString---->Parse seasonInfo failed !");
        return false;
    }
    // Read everything first and apply nothing until the whole object is known to be sound, so a
    // file with a wrong type changes no setting at all.
    JsonReading::Fields fields(root);
    const bool firstRun = fields.getBool("isFirstRunApp", false);
    const bool needComments = fields.getBool("needCommentGame", false);
    const std::string url = needComments ? fields.getString("commentUrl") : "";
    const int clientId = fields.getInt("clientId", 0);
    const bool hasInitLocale = fields.has("initLocale");
    int initLocale = fields.getInt("initLocale", Locale_Other);
    const bool hasLastLocale = fields.has("lastSettedLocale");
    const int lastLocale = fields.getInt("lastSettedLocale", Locale_None);
    const bool hasMusic = fields.has("backgroundSoundOpen");
    const bool musicOn = fields.getBool("backgroundSoundOpen", true);
    const bool hasEffects = fields.has("effctiveSoundOpen");
    const bool effectsOn = fields.getBool("effctiveSoundOpen", true);
    if (hasInitLocale && !isKnownLocale(initLocale))
        fields.fail("\"initLocale\" is not a locale");
    if (hasLastLocale && !isKnownLocale(lastLocale))
        fields.fail("\"lastSettedLocale\" is not a locale");
    if (!fields.ok()) {
        engine::log("\n=======parseInforString---->Parse seasonInfo failed ! %s",
                    fields.error().c_str());
        return false;
    }

    firstRun_ = firstRun;
    needComments_ = needComments;
    commentUrl_ = url;
    clientId_ = clientId;
    if (!hasInitLocale)
        initLocale = ResourcePathManager::getManager()->getDiviceLocale();
    if (initLocale == Locale_Other || initLocale == Locale_None)
        initLocale = Locale_English;
    initLocale_ = initLocale;
    if (hasLastLocale)
        ResourcePathManager::getManager()->setLocale(static_cast<Locale>(lastLocale));
    if (hasMusic)
        Music::sharedMusicPlayer()->setBackgroundMute(!musicOn);
    if (hasEffects)
        Music::sharedMusicPlayer()->setEffectiveMute(!effectsOn);
    return true;
}

std::string GameInforEditer::getSeasonInfoListString() const {
    Json::Value root(Json::objectValue);
    root["isFirstRunApp"] = firstRun_;
    const bool askForRating = needComments_ && !commentUrl_.empty();
    root["needCommentGame"] = askForRating;
    if (askForRating)
        root["commentUrl"] = commentUrl_;
    root["clientId"] = clientId_;
    root["initLocale"] = initLocale_;
    root["lastSettedLocale"] = static_cast<int>(ResourcePathManager::getManager()->getLocale());
    root["backgroundSoundOpen"] = !Music::sharedMusicPlayer()->isBackgroundMute();
    root["effctiveSoundOpen"] = !Music::sharedMusicPlayer()->isEffectiveMute();
    return JsonReading::writeStyled(root);
}

bool GameInforEditer::saveSessonInforList() {
    return fileUtiles_->writeToDocFile(kInforFile, getSeasonInfoListString(), "w");
}

void GameInforEditer::firstRunOverApp() {
    firstRun_ = false;
    saveSessonInforList();
}

void GameInforEditer::makeNew() {
    firstRun_ = true;
    saveSessonInforList();
}

void GameInforEditer::setNeedComment(bool need, std::string url) {
    needComments_ = need;
    commentUrl_ = std::move(url);
    engine::log("GameInforEditer::setNeedComment need = %s,url = %s", need ? "true" : "false",
                commentUrl_.c_str());
}

void GameInforEditer::setClientId(int id) {
    if (id == 0)
        GameAssert::raise(kSource, "setClientId", 71);
    if (clientId_ != 0) {
        if (id != clientId_)
            GameAssert::raise(kSource, "setClientId", 76);
        return;
    }
    clientId_ = id;
    saveSessonInforList();
}

void g_SetNeedComment(std::string url) {
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    infor->setNeedComment(true, url);
    infor->saveSessonInforList();
    engine::log("g_SetNeedComment ---> url = [%s]", url.c_str());
}
