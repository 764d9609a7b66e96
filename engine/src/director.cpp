/*
 * Owns the engine's shared services and drives them one frame at a time. The first scene enters at
 * once; a later request is stored with a retain until the next drawFrame, which switches scenes,
 * finishes texture loads, advances timers and actions, draws, and drains the autorelease pool, in
 * that order. A caller that sleeps between frames can ask secondsUntilWork and report the time
 * slept through passIdleTime. The singleton is not destroyed; reset puts it back to a blank state
 * instead.
 */
#include "engine/director.h"

#include <limits>

#include "engine/action_manager.h"
#include "engine/font_cache.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "engine/render_backend.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"
#include "engine/touch.h"

namespace engine {

namespace {
constexpr Size kDefaultWinSize{1024.f, 768.f};
// Destructors run while draining may autorelease more objects; a reset drains until the pool
// is empty, within reason.
constexpr int kResetDrainPasses = 16;
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach the services.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : realClock_(std::make_unique<RealClock>()),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      textureCache_(std::make_unique<TextureCache>()),
      spriteFrameCache_(std::make_unique<SpriteFrameCache>()),
      notifications_(std::make_unique<NotificationCenter>()),
      fontCache_(std::make_unique<FontCache>()) {
    clock_ = realClock_.get();
}

void Director::setWinSize(const Size& size) {
    winSize_ = size;
}

Size Director::getWinSizeInPixels() const {
    return {winSize_.width * contentScale_, winSize_.height * contentScale_};
}

bool Director::enableRetinaDisplay(bool on) {
    return !on;
}

void Director::setBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = std::move(backend);
}

// The clock is borrowed, so it must outlive its use here; null goes back to the real one.
void Director::setClock(Clock* clock) {
    clock_ = clock ? clock : realClock_.get();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (runningScene_) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before onEnter, so a replaceScene call made there is queued for the next drawFrame
    // instead of coming back here.
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retained before the pending scene is released, because both may be the same object. Asking
    // for the running scene cancels a pending switch: with A running and B queued, replaceScene(A)
    // releases B, leaves nextScene_ null and gives back the retain taken here.
    scene->retain();
    // The latest request wins; an earlier one that never ran is dropped.
    if (nextScene_)
        nextScene_->release();
    nextScene_ = scene == runningScene_ ? nullptr : scene;
    if (!nextScene_)
        scene->release();
}

void Director::swapScenes() {
    if (!nextScene_)
        return;
    Scene* old = runningScene_;
    // The retain taken by replaceScene moves along with the pointer. nextScene_ is cleared before
    // the callbacks run, so a replacement they request waits for the next frame.
    runningScene_ = std::exchange(nextScene_, nullptr);
    // The old scene leaves first, so its receivers are unregistered before the new ones join.
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

void Director::drawFrame(float dt) {
    swapScenes();
    textureCache_->processCompletions();
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    if (backend_ && runningScene_ && drawing_) {
        backend_->beginFrame(clearColor_);
        runningScene_->visit(DrawContext{backend_.get(), AffineTransform::identity()});
        backend_->endFrame();
    }
    // Comes last, so objects autoreleased during the frame live until it is drawn.
    AutoreleasePool::instance().drain();
    ++frames_;
}

double Director::secondsUntilWork() const {
    if (nextScene_ || textureCache_->pendingAsyncCount() > 0)
        return 0.0;
    // Timers and actions stand still while paused, so a timer due in 0.5 s still gives infinity
    // here.
    if (paused_)
        return std::numeric_limits<double>::infinity();
    if (actionManager_->hasActionsStepping())
        return 0.0;
    return scheduler_->secondsUntilNextCall();
}

void Director::passIdleTime(double seconds) {
    if (!paused_)
        scheduler_->passIdleTime(seconds);
}

void Director::purgeCachedData() {
    textureCache_->removeUnusedTextures();
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    // Flips y between a top and a bottom origin: at height 768, y 100 becomes 668, and convertToUI
    // turns 668 back into 100.
    return {viewPoint.x, winSize_.height - viewPoint.y};
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return {glPoint.x, winSize_.height - glPoint.y};
}

bool Director::saveFrame(const std::string& pngPath) const {
    return backend_ && backend_->saveFrame(pngPath);
}

// Scenes leave before the services are cleared, so whatever their exit callbacks schedule or
// register is removed as well.
void Director::reset() {
    if (nextScene_)
        std::exchange(nextScene_, nullptr)->release();
    if (Scene* old = std::exchange(runningScene_, nullptr)) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(true);
    notifications_->removeAllObserversOfAllTargets();
    for (int pass = 0; pass < kResetDrainPasses && AutoreleasePool::instance().size() > 0; ++pass) {
        AutoreleasePool::instance().drain();
    }
    spriteFrameCache_->removeSpriteFrames();
    textureCache_->removeAllTextures();
    backend_.reset();
    clock_ = realClock_.get();
    winSize_ = kDefaultWinSize;
    contentScale_ = 1.f;
    viewAttached_ = false;
    clearColor_ = Color4B{0, 0, 0, 255};
    animating_ = true;
    paused_ = false;
    ending_ = false;
    frames_ = 0;
}

}  // namespace engine
