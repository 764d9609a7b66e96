#include "LoadingLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DeviceAdapter.h"
#include "GameAssert.h"
#include "GameDirector.h"
#include "GameRecover.h"
#include "KroShareKit.h"
#include "KroStrings.h"
#include "Music.h"
#include "PictureResidency.h"
#include "ResourcePathManager.h"
#include "SpriteHelper.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace {

const char* const kSource = "jni/../../Classes/LoadingLayer.cpp";
// The pictures of the outer screen.
const char* const kBarBorder = "progress_bar_border.png";
const char* const kBar = "progress_bar.png";
const char* const kOuterBackground = "main_progress_bar_bg.png";
// Each scheduled job has its own key, so a start handler can unschedule itself without stopping
// the needle's tick or the end handler.
const char* const kStartKey = "loadingStart";
const char* const kEndKey = "loadingEnd";
const char* const kNeedleKey = "barSideFallowTick";

// The centre of the clock on the inner screen, and the caption below it.
constexpr float kClockCentreY = 378.f;
// Offsets down from the clock's centre: the face and needles sit at y = 378 - 13 = 365 and the
// caption at 378 - 150 = 228.
constexpr float kClockFaceDrop = 13.f;
constexpr float kCaptionDrop = 150.f;
// Three pictures at half a second each make a caption cycle of 1.5 s.
constexpr int kCaptionFrames = 3;
constexpr float kCaptionFrameSeconds = 0.5f;

std::string picture(const char* name) {
    return ResourcePathManager::getManager()->getPath(name);
}

// The parent holds the new sprite as a child; the returned pointer is for further set-up only, and
// callers that need nothing more ignore it.
engine::Sprite* addSprite(engine::Node* parent, const char* name, const engine::Vec2& at, int z) {
    engine::Sprite* sprite = engine::Sprite::create(picture(name));
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

const char* const LoadingLayer::kEffectSounds[] = {
    "bus.wav",         "chou ti.wav",    "clock bird.wav",   "newspaper.wav",
    "pull door.wav",   "motor.wav",      "cock.wav",         "drink.wav",
    "find.wav",        "full water.wav", "open door.wav",    "open door2.wav",
    "open window.wav", "toilet.wav",     "woman scream.wav", "ding.wav",
};
// Derived from the array, so adding or removing a name above needs no second edit.
const int LoadingLayer::kEffectSoundCount =
    static_cast<int>(sizeof(kEffectSounds) / sizeof(kEffectSounds[0]));

LoadingLayer::LoadingLayer(LoadingIntent intent, int value) : intent(intent), intentValue(value) {
    Music::sharedMusicPlayer()->pauseBackgroundSound();
    TexturePreLoad::getInstance()->clearCurrentLoadedTexture();
    switch (intent) {
        case Loading_Start:
            // First, so that the pictures decode while this thread builds the screen.
            prefetchLaunchPictures();
            createOutterLoading();
            scheduleStart(&LoadingLayer::startOuterLoading);
            break;
        case Loading_Section:
            if (value == -1)
                GameAssert::raise(kSource, "LoadingLayer", 42);
            createInnerLoading();
            scheduleStart(&LoadingLayer::startInnerLoading);
            break;
        case Loading_SectionPage:
        case Loading_MainPage:
        case Loading_SeasonPage:
            createInnerLoading();
            scheduleStart(&LoadingLayer::startOuterLoading);
            break;
        default:
            engine::log("Error : LoadingLayer::LoadingLayer --> unknown intent %d!",
                        static_cast<int>(intent));
            break;
    }
}

LoadingLayer::~LoadingLayer() {
    // A screen replaced before its load ended must not hear about that load any more.
    TexturePreLoad::getInstance()->detachCallback(this);
}

// The timer is a repeating one, so each handler passed here must unschedule kStartKey first;
// otherwise it would queue and start the load again every 0.5 s.
void LoadingLayer::scheduleStart(void (LoadingLayer::*handler)(float)) {
    schedule(
        kStartKey, [this, handler](float dt) { (this->*handler)(dt); }, kStartDelay);
}

// Unlike the start, this fires a single time, so the end handlers have nothing to unschedule.
void LoadingLayer::scheduleEnd(void (LoadingLayer::*handler)(float)) {
    scheduleOnce(
        kEndKey, [this, handler](float dt) { (this->*handler)(dt); }, kEndDelay);
}

// Builds the outer look and sets progress, which startOuterLoading relies on. Bar and border share
// one position, a tenth of the way up the window, with the bar at z 2 above the border at z 1.
void LoadingLayer::createOutterLoading() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 barAt(win.width / 2, win.height / 10);

    engine::Sprite* border = addSprite(this, kBarBorder, barAt, 1);

    progress = engine::ProgressTimer::create(engine::Sprite::create(picture(kBar)));
    progress->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint on the left edge with change only along x makes the bar grow from left to right
    // at full height.
    progress->setMidpoint(engine::Vec2(0, 0));
    progress->setBarChangeRate(engine::Vec2(1, 0));
    progress->setPosition(barAt);
    progress->setPercentage(0);
    addChild(progress, 2);

    engine::Sprite* background =
        addSprite(this, kOuterBackground, engine::Vec2(win.width / 2, win.height / 2), -1);
    // The background alone is scaled to the scene; the bar and border keep their own size.
    background->setScale(DeviceAdapter::getAdapter()->getSceneScale());

    // Only the picture is shown; the bar still follows the load for whoever reads it.
    border->setVisible(false);
    progress->setVisible(false);
}

// Builds the clock and sets both progress and needle before the tick that reads them is scheduled.
// The clock's parts share z 0, so their stacking rests on the order they are added: board, face,
// fixed needle, moving needle, cover.
void LoadingLayer::createInnerLoading() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, kClockCentreY);

    addSprite(this, "game_in_loading_clock_board.png", centre, 0);

    progress = engine::ProgressTimer::create(
        engine::Sprite::create(picture("game_in_loading_clock_time.png")));
    progress->setType(engine::ProgressTimer::Type::Radial);
    progress->setPosition(centre.x, centre.y - kClockFaceDrop);
    progress->setPercentage(0);
    addChild(progress, 0);

    // Both needles stand on the clock's centre and point up from it.
    const engine::Vec2 hub = progress->getPosition();
    engine::Sprite* fixedNeedle = addSprite(this, "game_in_loading_clock_needle2.png", hub, 0);
    // The sprite is placed by its middle, so lifting it half its height puts its lower end on the
    // hub.
    fixedNeedle->setPosition(hub.x, hub.y + fixedNeedle->getContentSize().height / 2);
    needle = addSprite(this, "game_in_loading_clock_needle1.png", hub, 0);
    needle->setPosition(hub.x, hub.y + needle->getContentSize().height / 2);

    addSprite(this, "game_in_loading_clock_cover.png", centre, 0);

    engine::Sprite* caption = addSprite(this, "game_in_loading_loading1.png",
                                        engine::Vec2(centre.x, centre.y - kCaptionDrop), 0);
    // The %d stays in the name for easyCreateAction, which gets the first number, 1, and the frame
    // count to fill it with.
    const std::string frames =
        ResourcePathManager::getManager()->getFilePrefixPath() + "game_in_loading_loading%d.png";
    // Without an animation the caption simply stays on its first picture.
    if (engine::FiniteTimeAction* animation =
            SpriteHelper::easyCreateAction(frames, 1, kCaptionFrames, kCaptionFrameSeconds, true))
        caption->runAction(animation);

    // No interval is given, so the needle follows progress frame by frame and not only when a
    // texture report arrives.
    schedule(kNeedleKey, [this](float dt) { barSideFallowTick(dt); });
}

// The screen's load starts 0.5 s from now, but the decoding need not wait for it: the
// pictures decode meanwhile, and the load then takes the pixels already decoded, with its
// reports in the same order as ever. The screen's own pictures go first, so they decode
// while this thread reads the window files.
void LoadingLayer::prefetchLaunchPictures() {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (const char* own : {kOuterBackground, kBar, kBarBorder})
        cache->prefetch(picture(own));
    for (const std::string& name : PictureResidency::picturesForLaunch())
        cache->prefetch(name);
}

void LoadingLayer::preloadEffectSounds() {
    Music* music = Music::sharedMusicPlayer();
    for (const char* sound : kEffectSounds)
        music->loadEffectSound(sound);
}

void LoadingLayer::startOuterLoading(float /*dt*/) {
    unschedule(kStartKey);
    TexturePreLoad* preload = TexturePreLoad::getInstance();
    preload->clearCurrentLoadedTexture();
    // The launch decodes the pictures near the window it leads to, not every window's: the
    // game keeps only those decoded (PictureResidency) and decodes the others on its way.
    if (intent == Loading_Start)
        preload->addTask(PictureResidency::picturesForLaunch());
    progress->setPercentage(0);
    Music::sharedMusicPlayer()->unLoadAllEffectSound();
    preloadEffectSounds();
    preload->preLoadOuterTexture();
    taskCount = preload->getPendingTaskCount();
    preload->startAsync(this);
    // The game's shared layers (bars, touch layer) are built while the pictures decode rather
    // than after them, when the launch goes into the game.
    if (intent == Loading_Start)
        GameDirector::getDirector();
}

// Loads the textures of the section given by intentValue. Effects are unloaded as in the outer
// load, but the launch list is not preloaded again.
void LoadingLayer::startInnerLoading(float /*dt*/) {
    unschedule(kStartKey);
    TexturePreLoad* preload = TexturePreLoad::getInstance();
    progress->setPercentage(0);
    Music::sharedMusicPlayer()->unLoadAllEffectSound();
    preload->preLoadInnerTexture(intentValue);
    taskCount = preload->getPendingTaskCount();
    preload->startAsync(this);
}

// Turns the percentage into an angle from twelve o'clock and sets the needle on a circle round the
// hub. At 25 % the angle is 90 degrees, sine 1 and cosine 0, so the needle lies to the right of
// the hub, turned by 90; at 0 % it points straight up.
void LoadingLayer::barSideFallowTick(float /*dt*/) {
    const float degrees = progress->getPercentage() / 100.f * 360.f;
    const float radians = degrees * std::numbers::pi_v<float> / 180.f;
    // A quarter of the face's width is half its radius, so the needle's middle rides halfway
    // between hub and rim.
    const float radius = progress->getContentSize().width / 4;
    const engine::Vec2 hub = progress->getPosition();
    needle->setRotation(degrees);
    needle->setPosition(hub.x + radius * std::sin(radians), hub.y + radius * std::cos(radians));
}

void LoadingLayer::textureLoaded(int left, std::string /*text*/) {
    // A report that does not belong to this screen's count (none queued, or more outstanding
    // than queued) must not move the bar outside its range.
    if (taskCount <= 0 || !progress)
        return;
    // With 40 tasks queued and 10 left, done is 30 / 40 = 0.75 and the bar shows 67.5. If 50 were
    // reported left, done would be -0.25 and is clamped to 0.
    const float done = static_cast<float>(taskCount - left) / static_cast<float>(taskCount);
    progress->setPercentage(std::clamp(done, 0.f, 1.f) * kLoadedShare);
}

// The destination is scheduled and not entered at once, so the full bar or clock stays visible for
// kEndDelay. A screen without progress has no destination and stops here.
void LoadingLayer::loadOver() {
    TexturePreLoad::getInstance()->cancelCallback();
    if (!progress)
        return;
    progress->setPercentage(kLoadedShare);
    progress->setPercentage(100);
    switch (intent) {
        case Loading_Start:
            scheduleEnd(&LoadingLayer::goToMainPage);
            KroShareKit::getKit();
            break;
        case Loading_Section:
            scheduleEnd(&LoadingLayer::goToSection);
            break;
        case Loading_SectionPage:
            scheduleEnd(&LoadingLayer::goToSectionPage);
            break;
        case Loading_MainPage:
            scheduleEnd(&LoadingLayer::goToMainPage);
            break;
        case Loading_SeasonPage:
            scheduleEnd(&LoadingLayer::goToSeasonPage);
            break;
    }
}

// The launch leads into the game itself: the saved game when one is pending, else a new one.
void LoadingLayer::goToMainPage(float /*dt*/) {
    // The strings are set up before either branch, as both lead straight into the game.
    // Loading_MainPage ends here too, so it makes the same choice as the launch.
    KroStrings::init();
    GameRecover* recover = GameRecover::getRecover();
    if (recover->needRecover())
        recover->recover(false);
    else
        GameDirector::getDirector()->makeNewAndJump(true);
}

void LoadingLayer::goToSection(float /*dt*/) {}
void LoadingLayer::goToSectionPage(float /*dt*/) {}
void LoadingLayer::goToSeasonPage(float /*dt*/) {}
