#pragma once

#include <functional>
#include <vector>

#include "engine/application.h"
#include "engine/render_backend.h"
#include "host/core/FramePacer.h"
#include "host/core/KeyHandlerRegistry.h"
#include "host/core/TouchInjector.h"

namespace host {

class Recorder;

// One running application and its frames: pumps the platform's events into the engine and the
// application, lets the frame's time pass and draws the frame while the director animates.
// Both the interactive window and the script driver run their frames through it.
class HostLoop : public engine::PlatformEventSink {
  public:
    using FrameHook = std::function<void()>;

    HostLoop(engine::Application& application, FramePacer& pacer, const KeyHandlerRegistry& keys);

    // Work to do on the main thread at the start of every frame (not owned; may be null).
    void setFrameHooks(const std::vector<FrameHook>* hooks) { frameHooks_ = hooks; }
    const std::vector<FrameHook>* frameHooks() const { return frameHooks_; }
    // What the application reports as work under way that the engine cannot see (a loading
    // screen between its loads, say); `settle` waits while any of them answers true.
    using BusyCheck = std::function<bool()>;
    void setBusyChecks(const std::vector<BusyCheck>* checks) { busyChecks_ = checks; }
    bool isApplicationBusy() const;
    // No action runs, no texture loads, no scene swap waits and the application reports no
    // work under way.
    bool isSettled() const;

    // Every touch dispatched, background and foreground go to the recorder too (not owned;
    // may be null). Until the session's first event it also hears when the launch settled.
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }
    Recorder* recorder() const { return recorder_; }

    // Runs one frame; false once the host must stop (quit requested or the director ending).
    bool runFrame();
    bool shouldStop() const;
    // The window's close request; SIGTERM and SIGINT count as one too (see QuitSignals).
    void requestQuit() { quitRequested_ = true; }
    bool isQuitRequested() const;

    // Touches in view points, as the platform would deliver them.
    TouchInjector::Outcome injectTouch(engine::TouchPhase phase, int id,
                                       const engine::Vec2& viewPoint);
    TouchInjector& touches() { return touches_; }

    void enterBackground();
    void enterForeground();

    engine::Application& application() { return application_; }
    FramePacer& pacer() { return pacer_; }
    engine::Size windowSize() const;

    // PlatformEventSink
    void onTouch(engine::TouchPhase phase, int id, const engine::Vec2& viewPoint) override;
    void onEnterBackground() override { enterBackground(); }
    void onEnterForeground() override { enterForeground(); }
    void onKey(int keycode) override {
        eventSeen_ = true;
        keys_.handle(keycode);
    }
    void onQuit() override { requestQuit(); }
    void onRedrawNeeded() override { eventSeen_ = true; }
    // The director takes the view's new size and the application lays its screen out again.
    void onViewResized(const engine::Size& points) override;

    // Real-time hosts sleep rather than draw a frame that changes nothing; they wake for an
    // event, for the next scheduled callback, and at least this often (quit signals and
    // frame hooks are checked then, without drawing).
    static constexpr double kLongestRestSeconds = 0.1;

  private:
    // Waits instead of a frame when nothing changed since the last one and nothing runs;
    // true when it did.
    bool restIfIdle();
    TouchInjector::Outcome deliverTouch(engine::TouchPhase phase, int id,
                                        const engine::Vec2& viewPoint);
    void noteLaunchSettled();

    engine::Application& application_;
    FramePacer& pacer_;
    const KeyHandlerRegistry& keys_;
    TouchInjector touches_;
    const std::vector<FrameHook>* frameHooks_ = nullptr;
    const std::vector<BusyCheck>* busyChecks_ = nullptr;
    Recorder* recorder_ = nullptr;
    bool quitRequested_ = false;
    // An event came (or the window must be drawn again) since the last frame.
    bool eventSeen_ = true;
};

}  // namespace host
