/*
 * Carries out on the host what script commands ask for: running frames, waiting until the scene
 * settles, injecting touches and saving screenshots. Touch points start in design coordinates,
 * become world coordinates in designToWorld() and view coordinates in touchWorld(), each time with
 * the current window size. Taps and drags are built from single phases with frames run between
 * them, and stop at the first phase that is refused. Touches and screenshots report through
 * StepResult, while the calls that run frames return a bool.
 */
#include "host/script/ScriptContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/director.h"
#include "host/core/DesignSpace.h"
#include "host/session/Recorder.h"

namespace host {

namespace fs = std::filesystem;

std::string formatPoint(const engine::Vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

// A count of 0 runs no frame and only reports whether the host should go on.
bool ScriptContext::runFrames(long count) {
    for (long i = 0; i < count; ++i)
        if (!host_.runFrame())
            return false;
    return !host_.shouldStop();
}

bool ScriptContext::runFor(double seconds) {
    // Rounds to the nearest whole frame, so a time shorter than half a frame runs none.
    return runFrames(std::lround(seconds / FramePacer::kFrameSeconds));
}

bool ScriptContext::settle() {
    Recorder* recorder = host_.recorder();
    if (recorder)
        recorder->beginSettle();
    const long limit = std::lround(kSettleLimitSeconds / FramePacer::kFrameSeconds);
    // One frame first: a scene swap or a finished load only shows at the next frame.
    for (long frame = 0; frame < limit; ++frame) {
        if (!host_.runFrame())
            return false;
        if (host_.isSettled()) {
            // The recorder is told only when the scene really settled; a host that stops, or the
            // frame limit, leaves the settle begun above without this call.
            if (recorder)
                recorder->settled();
            return true;
        }
    }
    return false;
}

float ScriptContext::designX(const ScriptValue& value) const {
    if (const auto* number = std::get_if<double>(&value))
        return static_cast<float>(*number);
    const std::optional<DesignX> x = parseDesignX(std::get<std::string>(value));
    // An argument accepted by parseScriptValue() parses again here, so the 0 is left for a text
    // that did not pass that check.
    return x ? resolveDesignX(*x, host_.windowSize()) : 0.f;
}

engine::Vec2 ScriptContext::designToWorld(const engine::Vec2& design) const {
    // The host:: is needed, because the member of the same name hides the free function.
    return host::designToWorld(design, host_.windowSize());
}

namespace {

// "the finger" for the first one, so single-finger scripts read as they always did.
std::string fingerName(int finger) {
    return finger == 1 ? std::string("the finger") : "finger " + std::to_string(finger);
}

StepResult outcomeOf(TouchInjector::Outcome outcome, int finger) {
    switch (outcome) {
        case TouchInjector::Outcome::Dispatched:
            return StepResult::ok();
        case TouchInjector::Outcome::AlreadyDown:
            return StepResult::fail(fingerName(finger) + " up before a touch down",
                                    "it still down from an earlier command");
        case TouchInjector::Outcome::NotDown:
            return StepResult::fail(fingerName(finger) + " down (a touch down before this phase)",
                                    "no touch down");
    }
    return StepResult::ok();
}

}  // namespace

StepResult ScriptContext::touchWorld(engine::TouchPhase phase, const engine::Vec2& world,
                                     int finger) {
    const engine::Vec2 view = worldToView(world, host_.windowSize());
    // Scripts count fingers from 1, the host from 0.
    return outcomeOf(host_.injectTouch(phase, finger - 1, view), finger);
}

StepResult ScriptContext::cancelTouch(int finger) {
    const int id = finger - 1;
    // The cancel carries the finger's current point. viewPointOf() is asked only for a finger that
    // is down; otherwise a default point goes along and the outcome of the injection decides the
    // result.
    const engine::Vec2 view =
        host_.touches().isDown(id) ? host_.touches().viewPointOf(id) : engine::Vec2();
    return outcomeOf(host_.injectTouch(engine::TouchPhase::Cancelled, id, view), finger);
}

StepResult ScriptContext::tapWorld(const engine::Vec2& world) {
    if (auto down = touchWorld(engine::TouchPhase::Began, world); down.failed())
        return down;
    // Gives the application a frame with the finger down. The result is ignored, so the lift is
    // still sent if the host stops in between.
    runFrames(1);
    if (auto up = touchWorld(engine::TouchPhase::Ended, world); up.failed())
        return up;
    stepWait();
    return StepResult::ok();
}

StepResult ScriptContext::dragWorld(const engine::Vec2& from, const engine::Vec2& to) {
    if (auto down = touchWorld(engine::TouchPhase::Began, from); down.failed())
        return down;
    runFrames(1);
    for (int step = 1; step <= kDragSteps; ++step) {
        const float t = static_cast<float>(step) / kDragSteps;
        // The last step uses the target itself, so the drag ends exactly there and not a rounding
        // error away. The steps are evenly spaced: at t = 0.5, a drag from x 100 to 300 stands at
        // 200.
        const engine::Vec2 point = step == kDragSteps ? to : from + (to - from) * t;
        if (auto move = touchWorld(engine::TouchPhase::Moved, point); move.failed())
            return move;
        runFrames(1);
    }
    if (auto up = touchWorld(engine::TouchPhase::Ended, to); up.failed())
        return up;
    stepWait();
    return StepResult::ok();
}

namespace {

// Why `name` may not be a screenshot inside a confining folder; empty when it may.
std::string whyOutsideFolder(const fs::path& name) {
    if (name.empty() || !name.has_filename())
        return "no file name";
    if (name.has_root_path())
        return "an absolute path";
    for (const fs::path& part : name) {
        // Compares whole path parts, so "a..b.png" passes while "x/../y.png" is refused, although
        // it would end up inside.
        if (part == "..")
            return "a path that climbs out of it";
    }
    return {};
}

// True when `path`, links resolved, lies inside the folder `root`.
bool staysInside(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec)
        return false;
    // Compares part by part: with the root /a/shots, /a/shots2/x.png is not inside although the
    // text begins alike. The root itself is refused too, because no part of the path is left after
    // it.
    const auto [rootEnd, pathAt] =
        std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end() && pathAt != real.end();
}

}  // namespace

StepResult ScriptContext::saveScreenshot(const std::string& fileName) {
    std::error_code ec;
    fs::path path;
    if (!screenshotFolder_.empty()) {
        const std::string expected = "a screenshot file inside '" + screenshotFolder_ + "'";
        if (const std::string why = whyOutsideFolder(fileName); !why.empty())
            return StepResult::fail(expected, "'" + fileName + "' (" + why + ")");
        path = fs::path(screenshotFolder_) / fileName;
        if (path.has_parent_path())
            fs::create_directories(path.parent_path(), ec);
        // When the folders could not be created, this test is skipped and the error is reported
        // further down, in the check shared by both branches.
        if (!ec && !staysInside(path, screenshotFolder_))
            return StepResult::fail(expected, "'" + fileName + "' (a link that leads out of it)");
    } else {
        path = fs::absolute(fs::path(fileName), ec);
        if (ec)
            return StepResult::fail("a screenshot file name", "'" + fileName + "'");
        if (path.has_parent_path())
            fs::create_directories(path.parent_path(), ec);
    }
    const std::string shown = "'" + path.string() + "'";
    if (ec) {
        return StepResult::fail("a directory for the screenshot " + shown,
                                "it cannot be created: " + ec.message());
    }
    engine::Director* director = engine::Director::getInstance();
    engine::RenderBackend* backend = director->getBackend();
    if (!director->saveFrame(path.string())) {
        const std::string renderer =
            backend ? "the '" + backend->name() + "' renderer" : "no renderer";
        return StepResult::fail("the frame saved as " + shown,
                                renderer +
                                    " could not save it (screenshots need the offscreen "
                                    "renderer)");
    }
    // A renderer that says it saved but left no picture would pass a broken screenshot off.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) {
        return StepResult::fail("the frame saved as " + shown, "no picture in that file");
    }
    return StepResult::ok();
}

}  // namespace host
