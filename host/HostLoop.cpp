#include "HostLoop.h"

#include "QuitSignals.h"
#include "engine/director.h"
#include "engine/texture_cache.h"

namespace host {

HostLoop::HostLoop(engine::Application& application, FramePacer& pacer,
                   const KeyHandlerRegistry& keys)
    : application_(application), pacer_(pacer), keys_(keys) {}

bool HostLoop::shouldStop() const {
    return isQuitRequested() || engine::Director::getInstance()->isEnding();
}

bool HostLoop::isQuitRequested() const {
    return quitRequested_ || QuitSignals::received() != 0;
}

bool HostLoop::runFrame() {
    if (shouldStop())
        return false;
    engine::Director* director = engine::Director::getInstance();
    if (engine::RenderBackend* backend = director->getBackend())
        backend->pollEvents(*this);
    if (frameHooks_)
        for (const FrameHook& hook : *frameHooks_)
            hook();
    if (pacer_.waitsForPendingWork())
        director->getTextureCache()->waitUntilDecoded();
    // Time passes whether or not frames are drawn: a game sent to the background still sees
    // the wall clock move when it comes back.
    const float dt = pacer_.nextFrame();
    if (!shouldStop() && director->isAnimating())
        director->drawFrame(dt);
    return !shouldStop();
}

bool HostLoop::isApplicationBusy() const {
    if (busyChecks_)
        for (const BusyCheck& busy : *busyChecks_)
            if (busy())
                return true;
    return false;
}

TouchInjector::Outcome HostLoop::injectTouch(engine::TouchPhase phase, int id,
                                             const engine::Vec2& viewPoint) {
    return touches_.inject(phase, id, viewPoint);
}

void HostLoop::onTouch(engine::TouchPhase phase, int id, const engine::Vec2& viewPoint) {
    // The window backend keeps its own fingers consistent; a stray phase is simply dropped.
    touches_.inject(phase, id, viewPoint);
}

void HostLoop::enterBackground() {
    application_.didEnterBackground();
}

void HostLoop::enterForeground() {
    application_.willEnterForeground();
}

engine::Size HostLoop::windowSize() const {
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace host
