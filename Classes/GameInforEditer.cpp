/*
 * Reads the installation's settings from a JSON file when the singleton is first asked for, and
 * writes them back as one whole text. The first-run mark, rating request, client id and initial
 * locale live in this object. The current language and the two sound switches live in
 * ResourcePathManager and Music: loading pushes them there, and building the text reads them back.
 * Setters therefore change the owner first and save afterwards. Saving goes through one method,
 * which leaves an unchanged file alone.
 */
#include "GameInforEditer.h"

#include <optional>

#include "GameAssert.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "LanguageTexts.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"

namespace {

const char* const kSource = "jni/../../Classes/GameInforEditer";
const char* const kInforFile = "infor/infor.txt";

// Both end values pass, so Locale_None and Locale_Other can come out of the file; parseInforString
// turns them into English for the initial locale only.
bool isKnownLocale(int value) {
    return value >= Locale_None && value <= Locale_Other;
}

// One member of the file, read on its own: absent, null, of the wrong type or out of range all
// give nothing (the last two logged), so one bad member never costs the others.
template <class T, class Read>
std::optional<T> readMember(const Json::Value& root, const char* key, Read read) {
    JsonReading::Fields fields(root);
    if (!fields.has(key))
        return std::nullopt;
    T value = read(fields, key);
    // The read hands back a T even when it fails, so the value counts only after ok() has
    // confirmed it.
    if (!fields.ok()) {
        engine::log("Waring : GameInforEditer::parseInforString --> %s, ignored",
                    fields.error().c_str());
        return std::nullopt;
    }
    return value;
}

std::optional<bool> readBool(const Json::Value& root, const char* key) {
    return readMember<bool>(root, key,
                            [](JsonReading::Fields& f, const char* k) { return f.getBool(k); });
}

std::optional<int> readInt(const Json::Value& root, const char* key) {
    return readMember<int>(root, key,
                           [](JsonReading::Fields& f, const char* k) { return f.getInt(k); });
}

std::optional<std::string> readString(const Json::Value& root, const char* key) {
    return readMember<std::string>(
        root, key, [](JsonReading::Fields& f, const char* k) { return f.getString(k); });
}

std::optional<int> readLocale(const Json::Value& root, const char* key) {
    std::optional<int> locale = readInt(root, key);
    if (locale && !isKnownLocale(*locale)) {
        engine::log(
            "Waring : GameInforEditer::parseInforString --> \"%s\" is not a locale, ignored", key);
        locale.reset();
    }
    return locale;
}

}  // namespace

// Built on the first call and never deleted, so the pointer stays valid. Nothing the constructor
// runs may call this again: re-entering the initialisation of a local static is undefined.
GameInforEditer* GameInforEditer::getGameInfor() {
    static GameInforEditer* instance = new GameInforEditer();
    return instance;
}

GameInforEditer::GameInforEditer() : fileUtiles_(KroFileUtiles::getKroFileUtiles()) {
    commentUrl_ = "";
    // Comes before the read, which would otherwise find no file on a first launch.
    fileUtiles_->copyFileFromResToDocIfNotExist(kInforFile, "");
    if (!initGameInfor(kInforFile))
        engine::log("\n======GameInforEditer construct failed !");
}

bool GameInforEditer::initGameInfor(std::string path) {
    engine::log("Loading gameInfor->%s", path.c_str());
    unsigned long size = 0;
    // The buffer is ours to free with delete[] on both ways out. Its length comes from size, not
    // from a terminating zero.
    unsigned char* buffer = fileUtiles_->readDocFile(path, &size);
    if (!buffer || size == 0) {
        delete[] buffer;
        engine::log("\n=======readInforFile---->Load gameInfor->%s fail !", path.c_str());
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(buffer), size);
    delete[] buffer;
    // Text that isn't a JSON object raises the assertion, which returns, and the answer is still
    // true; the fields keep the values they had.
    if (!parseInforString(text)) {
        engine::logText(text);
        GameAssert::raise(kSource, "initGameInfor", 115);
    }
    return true;
}

// Only text that isn't a JSON object is refused, before any field is touched. For "{}" the
// first-run mark becomes false, the client id 0 and the url empty, while the current language and
// sound stay as they are.
bool GameInforEditer::parseInforString(std::string text) {
    Json::Value root;
    if (!JsonReading::parse(text, root) || !root.isObject()) {
        engine::log("\n=======parseInforString---->Parse seasonInfo failed !");
        return false;
    }
    // Every member is read on its own: one that has the wrong type or is out of range is logged
    // and read as absent. Refusing the whole file for it would keep the client id at 0, and the
    // next save would write that 0 over the id the server gave.
    const bool firstRun = readBool(root, "isFirstRunApp").value_or(false);
    const bool needComments = readBool(root, "needCommentGame").value_or(false);
    const std::string url = needComments ? readString(root, "commentUrl").value_or("") : "";
    const int clientId = readInt(root, "clientId").value_or(0);
    const std::optional<int> storedInitLocale = readLocale(root, "initLocale");
    const std::optional<int> lastLocale = readLocale(root, "lastSettedLocale");
    const std::optional<bool> musicOn = readBool(root, "backgroundSoundOpen");
    const std::optional<bool> effectsOn = readBool(root, "effctiveSoundOpen");

    firstRun_ = firstRun;
    needComments_ = needComments;
    commentUrl_ = url;
    clientId_ = clientId;
    // The device is asked only when the file gives no usable locale. If it answers Locale_Other,
    // the field becomes Locale_English, and the next save stores that, so later launches no longer
    // ask the device.
    int initLocale = storedInitLocale
                         ? *storedInitLocale
                         : static_cast<int>(ResourcePathManager::getManager()->getDiviceLocale());
    if (initLocale == Locale_Other || initLocale == Locale_None)
        initLocale = Locale_English;
    initLocale_ = initLocale;
    if (lastLocale)
        ResourcePathManager::getManager()->setLocale(static_cast<Locale>(*lastLocale));
    // The file says "open" where the player holds "mute", so the value is inverted here and again
    // when saving.
    if (musicOn)
        Music::sharedMusicPlayer()->setBackgroundMute(!*musicOn);
    if (effectsOn)
        Music::sharedMusicPlayer()->setEffectiveMute(!*effectsOn);
    return true;
}

std::string GameInforEditer::getSeasonInfoListString() const {
    Json::Value root(Json::objectValue);
    root["isFirstRunApp"] = firstRun_;
    // A request without a url is written as false, so it doesn't survive a restart.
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
    const std::string text = getSeasonInfoListString();
    // Every trip to the background saves the file: an unchanged one is not written (and synced)
    // again. What is on disk was written whole and synced, so it stays as it is.
    unsigned long size = 0;
    unsigned char* stored = fileUtiles_->readDocFile(kInforFile, &size);
    // Compared byte for byte: the same values with other spacing are written again. A missing file
    // gives null and is written too.
    const bool unchanged =
        stored && std::string(reinterpret_cast<const char*>(stored), size) == text;
    delete[] stored;
    return unchanged || fileUtiles_->writeToDocFile(kInforFile, text, "w");
}

void GameInforEditer::firstRunOverApp() {
    firstRun_ = false;
    saveSessonInforList();
}

void GameInforEditer::makeNew() {
    firstRun_ = true;
    saveSessonInforList();
}

// Changes memory only; the caller has to save, or the next save by another setter carries it
// along.
void GameInforEditer::setNeedComment(bool need, std::string url) {
    needComments_ = need;
    commentUrl_ = std::move(url);
    engine::log("GameInforEditer::setNeedComment need = %s,url = %s", need ? "true" : "false",
                commentUrl_.c_str());
}

// The first id sticks. With 0 held, 42 is stored and saved; a second 42 returns without saving; 43
// raises the assertion and 42 stays.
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

bool GameInforEditer::isMusicOn() const {
    return !Music::sharedMusicPlayer()->isBackgroundMute();
}

void GameInforEditer::setMusicOn(bool on) {
    // Must precede the save, which reads the switch back from the player.
    Music::sharedMusicPlayer()->setBackgroundMute(!on);
    saveSessonInforList();
}

bool GameInforEditer::isEffectsOn() const {
    return !Music::sharedMusicPlayer()->isEffectiveMute();
}

void GameInforEditer::setEffectsOn(bool on) {
    Music::sharedMusicPlayer()->setEffectiveMute(!on);
    saveSessonInforList();
}

Locale GameInforEditer::getLanguage() const {
    return isChinese(ResourcePathManager::getManager()->getLocale()) ? Locale_Chinese
                                                                     : Locale_English;
}

void GameInforEditer::setLanguage(Locale locale) {
    const Locale language = isChinese(locale) ? Locale_Chinese : Locale_English;
    // Compared before setLocale, because getLanguage reads the manager. Going from Locale_Other to
    // English counts as no change, since both read as English: the locale is saved but nobody is
    // notified.
    const bool changed = language != getLanguage();
    ResourcePathManager::getManager()->setLocale(language);
    saveSessonInforList();
    if (changed) {
        // The texts are told first, so observers redoing their words on the notification come
        // after them.
        LanguageTexts::getTexts()->languageChanged();
        engine::Director::getInstance()->getNotificationCenter()->postNotification(
            kLanguageChangedNotification);
    }
}

// May be the first use of the settings: the file is then loaded before the request is set, so the
// save keeps the other stored values.
void g_SetNeedComment(std::string url) {
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    infor->setNeedComment(true, url);
    infor->saveSessonInforList();
    engine::log("g_SetNeedComment ---> url = [%s]", url.c_str());
}
