/*
 * Runs the application one frame at a time: events, hooks, then either a short rest or a timed
 * draw. The backend gets this object as its event sink, and the callbacks mark eventSeen_, which
 * keeps the loop from resting until a frame has run. Touches, background changes and resizes are
 * also passed to the recorder when there is one. The caller repeats runFrame() until it returns
 * false.
 */
#include "host/core/HostLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "host/core/QuitSignals.h"
#include "host/session/Recorder.h"

namespace host {

HostLoop::HostLoop(engine::Application& application, FramePacer& pacer,
                   const KeyHandlerRegistry& keys)
    : application_(application), pacer_(pacer), keys_(keys) {}

bool HostLoop::shouldStop() const {
    return isQuitRequested() || engine::Director::getInstance()->isEnding();
}

bool HostLoop::isQuitRequested() const {
    // The signal flag is read whenever someone asks, so a signal takes effect at the next check
    // and not at once.
    return quitRequested_ || QuitSignals::received() != 0;
}

bool HostLoop::runFrame() {
    if (shouldStop())
        return false;
    engine::Director* director = engine::Director::getInstance();
    // Events come before the hooks and the drawing, so that both work with this frame's input.
    if (engine::RenderBackend* backend = director->getBackend())
        backend->pollEvents(*this);
    if (frameHooks_)
        for (const FrameHook& hook : *frameHooks_)
            hook();
    // With such a pacer the frame blocks here until the texture loads are decoded, so it does not
    // run on ahead of them.
    if (pacer_.waitsForPendingWork())
        director->getTextureCache()->waitUntilLoadsDecoded();
    // A rest replaces the frame: nothing is drawn and nextFrame() is not called. The stop check is
    // still made, since a quit signal may have come during the wait.
    if (restIfIdle()) {
        noteLaunchSettled();
        return !shouldStop();
    }
    // Cleared after the decision to rest and before the draw: an event polled above gets its frame
    // now, and one that arrives later still holds off the next rest.
    eventSeen_ = false;
    // Time passes whether or not frames are drawn: a game sent to the background still sees
    // the wall clock move when it comes back.
    const float dt = pacer_.nextFrame();
    // Asked again because the events or hooks of this frame may have requested the quit.
    if (!shouldStop() && director->isAnimating())
        director->drawFrame(dt);
    noteLaunchSettled();
    return !shouldStop();
}

bool HostLoop::restIfIdle() {
    engine::Director* director = engine::Director::getInstance();
    engine::RenderBackend* backend = director->getBackend();
    if (!pacer_.restsWhenIdle() || !backend || eventSeen_ || shouldStop())
        return false;
    // A stopped director (the game in the background) draws nothing anyway.
    const double idle = director->isAnimating() ? director->secondsUntilWork()
                                                : std::numeric_limits<double>::infinity();
    // Work due within a frame is the next frame's.
    if (idle <= FramePacer::kFrameSeconds)
        return false;
    const auto start = std::chrono::steady_clock::now();
    // Wakes one frame ahead of the due work, so that work gets a proper frame. The check above
    // keeps the difference positive, and an infinite idle time comes out as kLongestRestSeconds.
    backend->waitForEvents(std::min(idle - FramePacer::kFrameSeconds, kLongestRestSeconds));
    // Measured, not assumed, because an event can end the wait early.
    const double rested =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (director->isAnimating())
        director->passIdleTime(rested);
    pacer_.restAfterIdle();
    return true;
}

// A recording made while the content loads starts with `settle`, so its replay waits for the
// same moment however long loading takes there.
void HostLoop::noteLaunchSettled() {
    // isSettled() comes last as it calls the application's busy checks, which are needed only
    // while the recorder still waits for the launch.
    if (recorder_ && recorder_->awaitsLaunchSettle() && isSettled())
        recorder_->settled();
}

bool HostLoop::isSettled() const {
    if (isApplicationBusy())
        return false;
    engine::Director* director = engine::Director::getInstance();
    if (director->getNextScene())
        return false;
    if (director->getActionManager()->totalRunningActions() != 0)
        return false;
    return director->getTextureCache()->pendingAsyncCount() == 0;
}

bool HostLoop::isApplicationBusy() const {
    // No list counts as not busy. The first check to answer true ends the search, so later ones
    // may not be called and must not rely on it.
    if (busyChecks_)
        for (const BusyCheck& busy : *busyChecks_)
            if (busy())
                return true;
    return false;
}

TouchInjector::Outcome HostLoop::deliverTouch(engine::TouchPhase phase, int id,
                                              const engine::Vec2& viewPoint) {
    const TouchInjector::Outcome outcome = touches_.inject(phase, id, viewPoint);
    // Only dispatched touches are recorded, so a replay does not contain ones the injector turned
    // down.
    if (recorder_ && outcome == TouchInjector::Outcome::Dispatched)
        recorder_->touch(phase, id, viewPoint);
    return outcome;
}

// Takes the same path as a platform touch, recording included, but hands the outcome back so the
// caller can react to a touch that was not dispatched.
TouchInjector::Outcome HostLoop::injectTouch(engine::TouchPhase phase, int id,
                                             const engine::Vec2& viewPoint) {
    return deliverTouch(phase, id, viewPoint);
}

void HostLoop::onTouch(engine::TouchPhase phase, int id, const engine::Vec2& viewPoint) {
    eventSeen_ = true;
    // The window backend keeps its own fingers consistent; a stray phase is simply dropped.
    deliverTouch(phase, id, viewPoint);
}

void HostLoop::enterBackground() {
    eventSeen_ = true;
    // The recorder hears first, so the event stands ahead of anything the application does in
    // response.
    if (recorder_)
        recorder_->background();
    application_.didEnterBackground();
}

void HostLoop::enterForeground() {
    eventSeen_ = true;
    if (recorder_)
        recorder_->foreground();
    application_.willEnterForeground();
}

void HostLoop::onViewResized(const engine::Size& points) {
    eventSeen_ = true;
    // Must precede the application's call: windowSize() reads the director, and a layout made
    // earlier would use the old size.
    engine::Director::getInstance()->setWinSize(points);
    if (recorder_)
        recorder_->setWindowSize(points);
    application_.didChangeViewSize();
}

engine::Size HostLoop::windowSize() const {
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace host
