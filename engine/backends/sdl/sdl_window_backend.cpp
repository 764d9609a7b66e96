#include "sdl/sdl_window_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace engine {

SdlWindowBackend::~SdlWindowBackend() {
    // The order runs from the dependent to its base: renderer, window, then the video subsystem.
    destroyRenderer();
    if (window_)
        SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so only a start that succeeded here is given back.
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
    // This is a substring search, so one name within a comma-separated list is enough. With no
    // hint set the answer is false.
    return requested && driver && std::strstr(requested, driver) != nullptr;
}

}  // namespace

bool SdlWindowBackend::startVideo() {
    windowWatch_.install();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlWindowBackend::init can not start SDL video : %s", SDL_GetError());
        lacksDisplay_ = true;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isHeadlessDriver(driver) && !isDriverRequested(driver)) {
        log("SdlWindowBackend::init no display : SDL chose its '%s' video driver", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        lacksDisplay_ = true;
        return false;
    }
    videoStarted_ = true;
    return true;
}

bool SdlWindowBackend::init(const Size& windowPoints, float scale, const std::string& title) {
    if (!videoStarted_ && !startVideo())
        return false;
    const float pixelsPerPoint = scale > 0.f ? scale : 1.f;
    const int width = static_cast<int>(std::lround(windowPoints.width * pixelsPerPoint));
    const int height = static_cast<int>(std::lround(windowPoints.height * pixelsPerPoint));
    destroyRenderer();
    if (window_)
        SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        log("SdlWindowBackend::init can not open a window : %s", SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log("SdlWindowBackend::init can not create a renderer : %s", SDL_GetError());
        return false;
    }
    adoptRenderer(renderer, windowPoints, pixelsPerPoint);
    // The frame is drawn at the window's size, and mouse positions come in the frame's pixels;
    // followWindowSize keeps the two equal when the window changes.
    SDL_RenderSetLogicalSize(renderer, width, height);
    // After the renderer: an OpenGL renderer makes SDL open the X window anew.
    windowWatch_.watch(window_);
    return true;
}

Size SdlWindowBackend::shownSize() const {
    if (!window_)
        return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool SdlWindowBackend::setShownSize(const Size& size) {
    if (!window_ || size.width < 1.f || size.height < 1.f)
        return false;
    SDL_SetWindowSize(window_, static_cast<int>(std::lround(size.width)),
                      static_cast<int>(std::lround(size.height)));
    return true;
}

bool SdlWindowBackend::handleWindowKey(const SDL_KeyboardEvent& event) {
    const bool altEnter = (event.keysym.sym == SDLK_RETURN || event.keysym.sym == SDLK_KP_ENTER) &&
                          (event.keysym.mod & KMOD_ALT) != 0;
    if (event.keysym.sym != SDLK_F11 && !altEnter)
        return false;
    if (!event.repeat)
        setFullscreen(!isFullscreen());
    return true;
}

// With the window as parent SDL draws the box itself with the window's own video driver,
// instead of first looking for a helper program (zenity) that many machines lack.
bool SdlWindowBackend::showMessageBox(const std::string& text, const std::string& title) {
    if (!window_)
        return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_) != 0) {
        log("SdlWindowBackend::showMessageBox can not show a message box : %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindowBackend::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The desktop's own resolution: no mode change, so switching is quick and the other windows
// keep their places.
bool SdlWindowBackend::setFullscreen(bool fullscreen) {
    if (!window_)
        return false;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("SdlWindowBackend::setFullscreen can not switch : %s", SDL_GetError());
        return false;
    }
    log("SdlWindowBackend::setFullscreen %s", fullscreen ? "on" : "off");
    return true;
}

void SdlWindowBackend::endFrame() {
    // Presenting also carries out any batched draw calls, so the base class's flush is not needed.
    if (renderer())
        SDL_RenderPresent(renderer());
}

// Reads back what the renderer holds; after presenting, most drivers still hold the frame.
bool SdlWindowBackend::saveFrame(const std::string& pngPath) {
    return savePixels(pngPath);
}

void SdlWindowBackend::pollEvents(PlatformEventSink& sink) {
    if (windowWatch_.windowLost() && !lostWindowReported_) {
        log("SdlWindowBackend::pollEvents the window was destroyed from outside : quitting");
        lostWindowReported_ = true;
        sink.onQuit();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event, sink);
}

// The event stays queued for the next pollEvents.
void SdlWindowBackend::waitForEvents(double seconds) {
    const double millis = std::clamp(std::ceil(seconds * 1000.0), 0.0, 1e9);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
}

void SdlWindowBackend::handleEvent(const SDL_Event& event, PlatformEventSink& sink) {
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
            handleMouse(event, sink);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            handleFinger(event.tfinger, sink);
            break;
        case SDL_KEYDOWN:
            if (!handleWindowKey(event.key))
                sink.onKey(event.key.keysym.sym);
            break;
        default:
            break;
    }
}

void SdlWindowBackend::handleWindowEvent(const SDL_WindowEvent& event, PlatformEventSink& sink) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground(sink);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground(sink);
            sink.onRedrawNeeded();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            followWindowSize(sink);
            sink.onRedrawNeeded();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            sink.onRedrawNeeded();
            break;
        default:
            break;
    }
}

// The frame takes the window's new size, so a resized or fullscreen window shows the game laid
// out for its shape (the design screen whole, more of the room beside or above it) rather than
// the old frame scaled down between bars.
void SdlWindowBackend::followWindowSize(PlatformEventSink& sink) {
    if (!window_ || !renderer())
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width < 1 || height < 1)
        return;
    const Size points(static_cast<float>(width) / pixelScale(),
                      static_cast<float>(height) / pixelScale());
    if (points == windowPoints())
        return;
    SDL_RenderSetLogicalSize(renderer(), width, height);
    setWindowPoints(points);
    log("SdlWindowBackend: the window is now %d x %d", width, height);
    sink.onViewResized(points);
}

// Focus loss and minimising often arrive together; the application hears one transition.
void SdlWindowBackend::enterBackground(PlatformEventSink& sink) {
    if (inBackground_)
        return;
    inBackground_ = true;
    sink.onEnterBackground();
}

void SdlWindowBackend::enterForeground(PlatformEventSink& sink) {
    // Gaining focus without having been in the background is not reported, so the two
    // notifications strictly alternate.
    if (!inBackground_)
        return;
    inBackground_ = false;
    sink.onEnterForeground();
}

void SdlWindowBackend::handleMouse(const SDL_Event& event, PlatformEventSink& sink) {
    // Touch screens also emit synthetic mouse events; the finger events already carry them.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID)
        return;
    const float scale = pixelScale();
    if (event.type == SDL_MOUSEMOTION) {
        // Motion with no button held is hovering, which has no counterpart in touches.
        if (!mouseDown_)
            return;
        // The mouse uses touch id 0, and fingers count from 1, so they can not collide. Pixels are
        // divided back into points, 300 at scale 2 being 150, still measured from the top of the
        // window.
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
        // A release counts only after a press seen here, so each Ended has its Began.
        mouseDown_ = false;
        sink.onTouch(TouchPhase::Ended, 0, point);
    }
}

int SdlWindowBackend::touchIdFor(SDL_FingerID finger) {
    auto it = fingerIds_.find(finger);
    if (it != fingerIds_.end())
        return it->second;
    auto taken = [this](int id) {
        for (const auto& entry : fingerIds_)
            if (entry.second == id)
                return true;
        return false;
    };
    // Gives the smallest free id, so ids stay small whatever SDL's finger numbers are. With
    // fingers 1 and 2 down, lifting the first frees 1 for the next finger while the other keeps 2.
    int id = 1;
    while (taken(id))
        ++id;
    fingerIds_[finger] = id;
    return id;
}

void SdlWindowBackend::handleFinger(const SDL_TouchFingerEvent& event, PlatformEventSink& sink) {
    // Finger positions are fractions of the window, which shows the frame scaled and centred.
    const Size shown = shownSize();
    float x = event.x * shown.width;
    float y = event.y * shown.height;
    if (renderer())
        SDL_RenderWindowToLogical(renderer(), static_cast<int>(x), static_cast<int>(y), &x, &y);
    const Vec2 point(x / pixelScale(), y / pixelScale());
    if (event.type == SDL_FINGERDOWN) {
        sink.onTouch(TouchPhase::Began, touchIdFor(event.fingerId), point);
        return;
    }
    auto it = fingerIds_.find(event.fingerId);
    if (it == fingerIds_.end())
        return;  // a finger that went down before the window knew it
    const int id = it->second;
    if (event.type == SDL_FINGERMOTION) {
        sink.onTouch(TouchPhase::Moved, id, point);
    } else {
        fingerIds_.erase(it);
        sink.onTouch(TouchPhase::Ended, id, point);
    }
}

}  // namespace engine
