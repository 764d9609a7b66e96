#include "JniGameRuntime.h"

#include "GameApplicationFactory.h"
#include "GameRecover.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/render_backend.h"
#include "engine/texture_cache.h"

JniGameRuntime* JniGameRuntime::getRuntime() {
    static JniGameRuntime* runtime = new JniGameRuntime();
    return runtime;
}

void JniGameRuntime::configure(const std::string& resourceRoot, const std::string& writableDir,
                               bool virtualTime) {
    auto* files = engine::FileUtils::getInstance();
    // An empty path keeps the current setting.
    if (!resourceRoot.empty())
        files->setResourceRoot(resourceRoot);
    if (!writableDir.empty()) {
        engine::FileUtils::makeDirectories(writableDir);
        files->setWritablePath(writableDir);
    }
    auto* director = engine::Director::getInstance();
    // The clock is made at most once, because the director holds a plain pointer to it. A later
    // call with false does not take it away.
    if (virtualTime && !virtualClock_) {
        virtualClock_ = std::make_unique<engine::VirtualClock>();
        director->setClock(virtualClock_.get());
    }
}

void JniGameRuntime::onSurfaceCreated(int width, int height) {
    if (!application_)
        launch(width, height);
    else
        restoreAfterSurfaceLoss();
}

void JniGameRuntime::launch(int width, int height) {
    engine::log("JniGameRuntime ---> first surface %dx%d, launching", width, height);
    auto* director = engine::Director::getInstance();
    director->setWinSize(engine::Size{static_cast<float>(width), static_cast<float>(height)});
    surfacePixels_ = director->getWinSize();
    // The view's GL context is current on this (the render) thread. Without one (a host that
    // gives no surface) the game still runs, drawing nothing.
    auto backend = engine::createRenderBackend("gles2");
    if (!backend || !backend->init(director->getWinSize(), 1.f, "Embervale")) {
        engine::log("Waring JniGameRuntime ---> no GL context to draw on, drawing nothing");
        backend = engine::createRenderBackend("null");
        if (backend && !backend->init(director->getWinSize(), 1.f, "Embervale"))
            backend.reset();
    }
    if (backend)
        director->setBackend(std::move(backend));
    engine::AudioEngine::getInstance()->setBackend(engine::createOpenAlAudioBackend());
    application_ = createGameApplication();
    if (!application_) {
        engine::log("Error : JniGameRuntime ---> no application to run");
        return;
    }
    application_->run();
}

void JniGameRuntime::restoreAfterSurfaceLoss() {
    engine::log("JniGameRuntime ---> surface re-created, restoring resources");
    auto* director = engine::Director::getInstance();
    // The old context's names are gone: the backend forgets them, the textures come again.
    if (engine::RenderBackend* backend = director->getBackend())
        backend->onContextLost();
    director->getTextureCache()->reloadAllTextures();
    director->getNotificationCenter()->postNotification("event_come_to_foreground");
}

void JniGameRuntime::renderFrame(float dt) {
    auto* director = engine::Director::getInstance();
    if (!application_ || !director->isAnimating())
        return;
    if (virtualClock_)
        virtualClock_->advance(dt);
    director->drawFrame(dt);
    // The game is saved as it is played, as on the desktop (see GameRecover::autosave).
    if (GameRecover* recover = GameRecover::existing())
        recover->autosaveNow();
}

void JniGameRuntime::onSurfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log("Waring JniGameRuntime ---> surface size %dx%d ignored", width, height);
        return;
    }
    const engine::Size pixels{static_cast<float>(width), static_cast<float>(height)};
    if (pixels.width == surfacePixels_.width && pixels.height == surfacePixels_.height)
        return;
    engine::log("JniGameRuntime ---> surface is now %dx%d", width, height);
    surfacePixels_ = pixels;
    if (engine::RenderBackend* backend = engine::Director::getInstance()->getBackend())
        backend->resizeSurface(pixels);
}

// The game lays out in the window points it launched with; a surface of another size shows
// that picture fitted into it (the backend's surfaceViewport), so a view pixel maps back
// through the same rectangle. The viewport counts from the bottom, view pixels from the top.
engine::Vec2 JniGameRuntime::surfaceToView(float x, float y) const {
    const engine::Size& points = engine::Director::getInstance()->getWinSize();
    const engine::Rect viewport = engine::surfaceViewport(points, surfacePixels_);
    if (viewport.size.width <= 0.f || viewport.size.height <= 0.f)
        return {x, y};
    const float top = surfacePixels_.height - viewport.getMaxY();
    return {(x - viewport.origin.x) * points.width / viewport.size.width,
            (y - top) * points.height / viewport.size.height};
}

void JniGameRuntime::touch(engine::TouchPhase phase, int pointerId, float x, float y) {
    if (!application_ || inBackground_) {
        engine::log("Waring JniGameRuntime ---> touch of finger %d with no game running dropped",
                    pointerId);
        return;
    }
    const auto outcome = touches_.inject(phase, pointerId, surfaceToView(x, y));
    if (outcome != engine::TouchInjector::Outcome::Dispatched)
        engine::log("Waring JniGameRuntime ---> touch of finger %d out of order dropped",
                    pointerId);
}

void JniGameRuntime::backPressed() {
    if (!application_ || inBackground_) {
        engine::log("Waring JniGameRuntime ---> back key with no game running ignored");
        return;
    }
    // Back in the middle of a gesture would pull the window out from under the finger.
    if (touches_.anyDown()) {
        engine::log("Waring JniGameRuntime ---> back key while a finger is down ignored");
        return;
    }
    application_->didPressBack();
}

void JniGameRuntime::enterBackground() {
    if (!application_) {
        engine::log("Waring JniGameRuntime ---> pause before launch ignored");
        return;
    }
    touches_.cancelAll();
    inBackground_ = true;
    application_->didEnterBackground();
}

void JniGameRuntime::enterForeground() {
    if (!application_ || !inBackground_)
        return;
    inBackground_ = false;
    application_->willEnterForeground();
}
