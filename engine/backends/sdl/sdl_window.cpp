/*
 * Owns one SDL window and turns SDL's event queue into calls on a PlatformEventSink. startVideo
 * has to succeed before open, and the window is destroyed before the video subsystem is shut down.
 * pollEvents then drains the queue and hands each event to a handler for window, mouse or finger
 * events. The handlers share little state: a background flag, a mouse button flag and a map from
 * SDL finger ids to small touch ids, which together keep the sink from hearing a transition or a
 * touch end that has no matching start.
 */
#include "sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/log.h"

namespace engine {

// The window goes first, while the video subsystem that made it still runs. The subsystem is
// released only if startVideo succeeded, which keeps SDL's init and quit calls balanced.
SdlWindow::~SdlWindow() {
    close();
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

bool isHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL_VIDEODRIVER (or the hint) names the driver, possibly among others ("x11,offscreen").
bool isDriverRequested(const char* driver) {
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested && driver && std::strstr(requested, driver) != nullptr;
}

}  // namespace

bool SdlWindow::startVideo() {
    if (videoStarted_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlWindowBackend::init can not start SDL video : %s", SDL_GetError());
        lacksDisplay_ = true;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without a usable display SDL may fall back to a headless driver by itself. If it picks
    // "offscreen" and the hint is unset, the start fails; with the hint "x11,offscreen" the same
    // driver is accepted.
    if (isHeadlessDriver(driver) && !isDriverRequested(driver)) {
        log("SdlWindowBackend::init no display : SDL chose its '%s' video driver", driver);
        // Undone here because videoStarted_ stays false, so the destructor will not do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        lacksDisplay_ = true;
        return false;
    }
    videoStarted_ = true;
    return true;
}

bool SdlWindow::open(const std::string& title, int width, int height, Uint32 flags) {
    // The old window is gone even when the new one can't be created; window_ is then null.
    close();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN | flags);
    if (!window_)
        log("SdlWindow: can not open a window : %s", SDL_GetError());
    return window_ != nullptr;
}

void SdlWindow::close() {
    // The member is nulled as the window is destroyed, so a second close does nothing.
    if (window_)
        SDL_DestroyWindow(std::exchange(window_, nullptr));
}

// With the window as parent SDL draws the box itself with the window's own video driver,
// instead of first looking for a helper program (zenity) that many machines lack.
bool SdlWindow::showMessageBox(const std::string& text, const std::string& title) {
    if (!window_)
        return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_) != 0) {
        log("SdlWindow::showMessageBox can not show a message box : %s", SDL_GetError());
        return false;
    }
    return true;
}

void SdlWindow::pollEvents(PlatformEventSink& sink, const Size& windowPoints, float scale) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                sink.onQuit();
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window, sink);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground(sink);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground(sink);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                handleMouse(event, sink, scale);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                handleFinger(event.tfinger, sink, windowPoints);
                break;
            case SDL_KEYDOWN:
                // Auto-repeated presses of a held key are passed on as well.
                sink.onKey(event.key.keysym.sym);
                break;
            default:
                break;
        }
    }
}

void SdlWindow::handleWindowEvent(const SDL_WindowEvent& event, PlatformEventSink& sink) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground(sink);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            // The sink hears of the foreground only if it was in the background, but a redraw is
            // asked for either way.
            enterForeground(sink);
            sink.onRedrawNeeded();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sink.onRedrawNeeded();
            break;
        default:
            break;
    }
}

// The event stays queued for the next pollEvents.
void SdlWindow::waitForEvents(double seconds) {
    // Rounded up so that a short wait does not become a zero timeout: 0.0004 s gives 1 ms.
    // Negative times become 0, and the upper limit keeps the value within an int.
    const double millis = std::clamp(std::ceil(seconds * 1000.0), 0.0, 1e9);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
}

// Focus loss and minimising often arrive together; the application hears one transition.
void SdlWindow::enterBackground(PlatformEventSink& sink) {
    if (inBackground_)
        return;
    inBackground_ = true;
    sink.onEnterBackground();
}

void SdlWindow::enterForeground(PlatformEventSink& sink) {
    if (!inBackground_)
        return;
    inBackground_ = false;
    sink.onEnterForeground();
}

// Positions are divided by scale, which must not be zero: x = 300 at scale 2 becomes 150 points.
void SdlWindow::handleMouse(const SDL_Event& event, PlatformEventSink& sink, float scale) {
    // Touch screens also emit synthetic mouse events; the finger events already carry them.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID)
        return;
    if (event.type == SDL_MOUSEMOTION) {
        // Movement counts as a touch only while the left button is held.
        if (!mouseDown_)
            return;
        sink.onTouch(TouchPhase::Moved, 0,
                     Vec2(static_cast<float>(event.motion.x) / scale,
                          static_cast<float>(event.motion.y) / scale));
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
        return;
    const Vec2 point(static_cast<float>(event.button.x) / scale,
                     static_cast<float>(event.button.y) / scale);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        sink.onTouch(TouchPhase::Began, 0, point);
    } else if (mouseDown_) {
        // A release is reported only after a press seen here, so Ended has a Began before it.
        mouseDown_ = false;
        sink.onTouch(TouchPhase::Ended, 0, point);
    }
}

// Gives a known finger its id again and a new one the lowest free id. With fingers 1 and 2 down,
// lifting the first frees 1, and the next finger gets it.
int SdlWindow::touchIdFor(SDL_FingerID finger) {
    auto it = fingerIds_.find(finger);
    if (it != fingerIds_.end())
        return it->second;
    auto taken = [this](int id) {
        for (const auto& entry : fingerIds_)
            if (entry.second == id)
                return true;
        return false;
    };
    int id = 1;
    while (taken(id))
        ++id;
    fingerIds_[finger] = id;
    return id;
}

void SdlWindow::handleFinger(const SDL_TouchFingerEvent& event, PlatformEventSink& sink,
                             const Size& windowPoints) {
    // Finger positions are fractions of the window.
    const Vec2 point(event.x * windowPoints.width, event.y * windowPoints.height);
    if (event.type == SDL_FINGERDOWN) {
        sink.onTouch(TouchPhase::Began, touchIdFor(event.fingerId), point);
        return;
    }
    // Looked up without touchIdFor, which would give an unknown finger a new id.
    auto it = fingerIds_.find(event.fingerId);
    if (it == fingerIds_.end())
        return;  // a finger that went down before the window knew it
    const int id = it->second;
    if (event.type == SDL_FINGERMOTION) {
        sink.onTouch(TouchPhase::Moved, id, point);
    } else {
        // The id was copied beforehand because erasing invalidates the iterator; from here on it
        // is free for another finger.
        fingerIds_.erase(it);
        sink.onTouch(TouchPhase::Ended, id, point);
    }
}

}  // namespace engine
