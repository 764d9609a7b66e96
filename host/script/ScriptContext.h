#pragma once

#include <ostream>
#include <string>

#include "engine/geometry.h"
#include "host/core/HostLoop.h"
#include "host/script/ScriptCommandRegistry.h"

namespace host {

// What script commands act through: the host's frames and the engine's touch dispatch. A
// command never calls the game directly, so a script travels the same road as a finger.
class ScriptContext {
  public:
    static constexpr int kDragSteps = 10;
    static constexpr double kDefaultStepWaitSeconds = 0.6;
    static constexpr double kSettleLimitSeconds = 10.0;

    ScriptContext(HostLoop& host, std::ostream& out) : host_(host), out_(out) {}

    HostLoop& host() { return host_; }
    engine::Application& application() { return host_.application(); }
    // Where commands print what they report (the `state` dump and the like).
    std::ostream& out() { return out_; }

    // --- time ----------------------------------------------------------------------------
    // Runs frames; false when the host stopped before all of them ran.
    bool runFrames(long count);
    bool runFor(double seconds);
    // Frames until no action runs, no texture loads, no scene swap waits and the application
    // reports no work under way (at least one frame, at most kSettleLimitSeconds). True when
    // it settled within the limit.
    bool settle();
    // The pause after every command that touches the screen.
    void stepWait() { runFor(stepWaitSeconds_); }
    double stepWaitSeconds() const { return stepWaitSeconds_; }
    void setStepWaitSeconds(double seconds) { stepWaitSeconds_ = seconds; }

    // --- touches -------------------------------------------------------------------------
    engine::Vec2 designToWorld(const engine::Vec2& design) const;
    // A design x argument (ArgKind::DesignX) for this window.
    float designX(const ScriptValue& value) const;
    // Fingers are numbered from 1 (the one tap and drag use); scripts name up to kMaxFingers.
    static constexpr int kMaxFingers = 10;
    // One phase of `finger` at a world (GL) point, without the step wait.
    StepResult touchWorld(engine::TouchPhase phase, const engine::Vec2& world, int finger = 1);
    // Cancels `finger` where it stands (the system took the touch away), without the step wait.
    StepResult cancelTouch(int finger);
    // Down, one frame, up, then the step wait.
    StepResult tapWorld(const engine::Vec2& world);
    // Down, a frame, then kDragSteps moves each followed by a frame (the last one on `to`),
    // up at `to`, then the step wait.
    StepResult dragWorld(const engine::Vec2& from, const engine::Vec2& to);

    // --- frames --------------------------------------------------------------------------
    // Saves the last drawn frame as PNG; relative names are taken from the current directory
    // (or the screenshot folder) and missing parent directories are created.
    StepResult saveScreenshot(const std::string& fileName);
    // Confines screenshots to `folder`: names are taken inside it, and absolute names or names
    // that climb out of it ("..") are refused. Empty: anywhere (the script is the user's own).
    void setScreenshotFolder(std::string folder) { screenshotFolder_ = std::move(folder); }

  private:
    HostLoop& host_;
    std::ostream& out_;
    double stepWaitSeconds_ = kDefaultStepWaitSeconds;
    std::string screenshotFolder_;
};

// "(x, y)" with one decimal, for messages.
std::string formatPoint(const engine::Vec2& p);

}  // namespace host
