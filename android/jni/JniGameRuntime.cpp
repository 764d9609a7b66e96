#include "JniGameRuntime.h"

#include "GameApplicationFactory.h"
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
    if (!resourceRoot.empty())
        files->setResourceRoot(resourceRoot);
    if (!writableDir.empty()) {
        engine::FileUtils::makeDirectories(writableDir);
        files->setWritablePath(writableDir);
    }
    auto* director = engine::Director::getInstance();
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
    // The view's GL context is current on this (the render) thread. Without one (a host that
    // gives no surface) the game still runs, drawing nothing.
    auto backend = engine::createRenderBackend("gles2");
    if (!backend || !backend->init(director->getWinSize(), 1.f, "Embervale")) {
        engine::log("Waring JniGameRuntime ---> no GL context to draw on, drawing nothing");
        backend = engine::createRenderBackend("null");
    }
    if (backend && backend->init(director->getWinSize(), 1.f, "Embervale"))
        director->setBackend(std::move(backend));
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
}

void JniGameRuntime::enterBackground() {
    if (application_)
        application_->didEnterBackground();
    else
        engine::log("Waring JniGameRuntime ---> pause before launch ignored");
}
