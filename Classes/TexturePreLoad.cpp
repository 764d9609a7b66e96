#include "TexturePreLoad.h"

#include "GameInforEditer.h"
#include "TextAssert.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/texture_cache.h"

namespace {

// The texts below are kept in the GBK code page, as the rest of the game's diagnostics are.
// "The task is not finished yet, it cannot be added again."
const char* const kAddWhileBusy =
    "\xc8\xce\xce\xf1\xbb\xb9\xc3\xbb\xd3\xd0\xcd\xea\xb3\xc9\xa3\xac\xb2\xbb\xc4\xdc\xd4\xd9\xb4"
    "\xce\xbc\xd3\xc8\xeb";
// "The task is not finished yet, it cannot be started again."
const char* const kStartWhileBusy =
    "\xc8\xce\xce\xf1\xbb\xb9\xc3\xbb\xd3\xd0\xcd\xea\xb3\xc9\xa3\xac\xb2\xbb\xc4\xdc\xd4\xd9\xb4"
    "\xce\xbf\xaa\xca\xbc";
// "Something went wrong at run time, most likely caused by a timeout."
const char* const kLateCompletion =
    "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xcf\xd6\xce\xca\xcc\xe2\xc1\xcb\xa3\xac\xb6\xe0\xb0\xeb\xca"
    "\xc7\xb3\xac\xca\xb1\xd2\xfd\xc6\xf0\xb5\xc4";

const char* const kIgnoreKey = "timeToIgnoreTheRestImage";
const char* const kClearKey = "toClearSomeBuffer";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

TexturePreLoad* TexturePreLoad::getInstance() {
    static TexturePreLoad* instance = new TexturePreLoad();
    return instance;
}

TexturePreLoad::TexturePreLoad() = default;

// The director outlives every load and keeps one cache for the whole process; asking it each
// time keeps the preloader valid across an engine reset.
engine::TextureCache* TexturePreLoad::textureCache() {
    return engine::Director::getInstance()->getTextureCache();
}

void TexturePreLoad::addTask(std::string name) {
    if (busy) {
        TextAssert(false, kAddWhileBusy);
        return;
    }
    total += 1;
    left += 1;
    loadedTextures.push_back(name);
    pendingTasks.push_back(std::move(name));
}

void TexturePreLoad::addTask(std::vector<std::string> names) {
    for (std::string& name : names)
        addTask(std::move(name));
}

void TexturePreLoad::startAsync(TexturePreLoadCallBack* receiver) {
    if (busy) {
        TextAssert(false, kStartWhileBusy);
        return;
    }
    busy = true;
    callBack = receiver;
    currentLoadId += 1;
    if (pendingTasks.empty()) {
        loadOver();
        return;
    }
    // A copy: a report may come back before the loop ends (a cache that completes at once).
    const std::vector<std::string> names = pendingTasks;
    for (const std::string& name : names)
        loadTexture(name, true);
}

void TexturePreLoad::startSync() {
    if (busy) {
        TextAssert(false, kStartWhileBusy);
        return;
    }
    busy = true;
    for (const std::string& name : pendingTasks)
        loadTexture(name, false);
    pendingTasks.clear();
    left = 0;
    busy = false;
}

void TexturePreLoad::cancelCallback() {
    callBack = nullptr;
}

void TexturePreLoad::detachCallback(const TexturePreLoadCallBack* receiver) {
    if (callBack == receiver)
        callBack = nullptr;
}

void TexturePreLoad::clearCurrentLoadedTexture() {
    engine::TextureCache* cache = textureCache();
    for (const std::string& name : loadedTextures)
        cache->removeTextureForKey(name);
    loadedTextures.clear();
    engine::Director::getInstance()->purgeCachedData();
}

engine::Texture2D* TexturePreLoad::loadTexture(std::string name, bool async) {
    if (!async)
        return textureCache()->addImage(name);
    const unsigned long loadId = currentLoadId;
    textureCache()->addImageAsync(
        name, [this, loadId](engine::Texture2D* texture) { asyncTextureArrived(texture, loadId); });
    return nullptr;
}

// The game shows no main page, guide, selector or in-game texture sets of its own, so the
// builders queue nothing; the outer and inner sets still add up what their parts queued.
int TexturePreLoad::preLoadOuterTexture() {
    const int before = total;
    preLoadMainPageTexture();
    if (GameInforEditer::getGameInfor()->isFirstRunMe())
        preLoadInitGuideTexture();
    preLoadSctionSelectorTexture();
    preLoadSeasonSelectorTexture();
    return total - before;
}

int TexturePreLoad::preLoadInnerTexture(int value) {
    const int before = total;
    preInGameTexture(value);
    return total - before;
}

int TexturePreLoad::preLoadMainPageTexture() {
    return 0;
}
int TexturePreLoad::preLoadInitGuideTexture() {
    return 0;
}
int TexturePreLoad::preLoadSctionSelectorTexture() {
    return 0;
}
int TexturePreLoad::preLoadSeasonSelectorTexture() {
    return 0;
}
int TexturePreLoad::preInGameTexture(int /*value*/) {
    return 0;
}
int TexturePreLoad::preLoadGirlSkerryTexture() {
    return 0;
}
int TexturePreLoad::preLoadHDCurtainFrameLayerTexture(int /*value*/) {
    return 0;
}
int TexturePreLoad::preLoadCurtainTexture(int /*value*/, bool /*flag*/) {
    return 0;
}

void TexturePreLoad::asyncTextureArrived(engine::Ref* object, unsigned long loadId) {
    if (!busy || loadId != currentLoadId) {
        // The load it belonged to was declared over (its deadline passed): it must not count
        // against the load now running, if any.
        TextAssert(false, kLateCompletion);
        return;
    }
    textureLoadedCallback(object);
}

void TexturePreLoad::textureLoadedCallback(engine::Ref* /*object*/) {
    left -= 1;
    if (left < 0) {
        left = 0;
        TextAssert(false, kLateCompletion);
    }
    engine::log("texture loaded success --> [total = %d,left = %d]",
                static_cast<int>(pendingTasks.size()), left);
    if (callBack)
        callBack->textureLoaded(left, "NULL-Str");
    if (left <= 0) {
        loadOver();
        return;
    }
    if (left > kIgnoreThreshold)
        return;
    armIgnoreDeadline();
}

void TexturePreLoad::armIgnoreDeadline() {
    const float deadline = static_cast<float>(left) * kSecondsPerRemainingTexture;
    engine::log("TexturePreLoad will ignore the rest %d image(s) after %f seconds", left, deadline);
    cancelIgnoreDeadline();
    scheduler()->schedule(
        this, kIgnoreKey, [this](float dt) { timeToIgnoreTheRestImage(dt); }, 0.f, 0, deadline,
        false);
}

void TexturePreLoad::cancelIgnoreDeadline() {
    scheduler()->unschedule(this, kIgnoreKey);
}

bool TexturePreLoad::isIgnoreDeadlineArmed() const {
    return scheduler()->isScheduled(const_cast<TexturePreLoad*>(this), kIgnoreKey);
}

void TexturePreLoad::timeToIgnoreTheRestImage(float /*dt*/) {
    cancelIgnoreDeadline();
    engine::log(
        "TexturePreLoad timeToIgnoreTheRestImage called ,the rest need load image num is %d", left);
    loadOver();
}

void TexturePreLoad::loadOver() {
    if (!busy)
        return;
    cancelIgnoreDeadline();
    // The receiver hears the end while the load still counts as running, so it cannot start
    // another one from inside its report.
    if (callBack)
        callBack->loadOver();
    pendingTasks.clear();
    left = 0;
    total = 0;
    engine::log("TexturePreLoad loadOver !");
    if (autoClear) {
        scheduler()->unschedule(this, kClearKey);
        scheduler()->schedule(
            this, kClearKey, [this](float dt) { toClearSomeBuffer(dt); }, 0.f, 0, kAutoClearDelay,
            false);
        autoClear = false;
    }
    busy = false;
}

void TexturePreLoad::toClearSomeBuffer(float /*dt*/) {
    scheduler()->unschedule(this, kClearKey);
    engine::log("TexturePreLoad release some not use data ......");
    engine::Director::getInstance()->purgeCachedData();
}
