#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "engine/render_backend.h"
#include "sdl/x11_window_watch.h"

namespace engine {

// A desktop window as the window backends need it, whatever draws into it: SDL video started,
// the window, platform events turned into touches and background changes, message boxes.
// The window can be resized and made fullscreen (F11, Alt+Enter); the backend fits its frame
// into whatever size the window has.
// Mouse and finger events become touches in view coordinates (points, origin top-left); focus
// loss and minimising send the application to the background, focus and restoring bring it
// back. SDL's headless video drivers (offscreen, dummy) show no window: they are refused
// unless SDL_VIDEODRIVER asks for them, so a machine without a display fails at once instead
// of running a game no one can see. A window destroyed from outside is a quit.
class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL video once; false (and lacksDisplay()) when there is no display.
    bool startVideo();
    // Opens a resizable window (closing one opened before) with SDL window flags beside SHOWN.
    bool open(const std::string& title, int width, int height, Uint32 flags);
    void close();
    // Starts noticing a window destroyed from outside; once what draws into the window is
    // made, since an OpenGL renderer makes SDL open the X window anew.
    void watchForLoss() { windowWatch_.watch(window_); }
    SDL_Window* window() const { return window_; }
    bool lacksDisplay() const { return lacksDisplay_; }
    bool showMessageBox(const std::string& text, const std::string& title);
    bool isFullscreen() const;
    bool setFullscreen(bool fullscreen);
    // The window's size in SDL's window coordinates; empty without a window.
    Size shownSize() const;
    bool setShownSize(const Size& size);

    // Turns a position into view points: mouse positions as SDL reports them, finger
    // positions in window coordinates.
    using ToView = std::function<Vec2(float x, float y)>;
    void pollEvents(PlatformEventSink& sink, const ToView& mouseToView, const ToView& fingerToView);
    // Sleeps until an event arrives or `seconds` have passed.
    static void waitForEvents(double seconds);

  private:
    void handleEvent(const SDL_Event& event, PlatformEventSink& sink, const ToView& mouseToView,
                     const ToView& fingerToView);
    void handleWindowEvent(const SDL_WindowEvent& event, PlatformEventSink& sink);
    // F11 and Alt+Enter switch fullscreen, as in any desktop window; true when it was one.
    bool handleWindowKey(const SDL_KeyboardEvent& event);
    void handleMouse(const SDL_Event& event, PlatformEventSink& sink, const ToView& toView);
    void handleFinger(const SDL_TouchFingerEvent& event, PlatformEventSink& sink,
                      const ToView& toView);
    void enterBackground(PlatformEventSink& sink);
    void enterForeground(PlatformEventSink& sink);
    int touchIdFor(SDL_FingerID finger);

    // Declared first, so it goes last: after SDL closed the display.
    X11WindowWatch windowWatch_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool mouseDown_ = false;
    bool inBackground_ = false;
    bool lacksDisplay_ = false;
    bool lostWindowReported_ = false;
    std::map<SDL_FingerID, int> fingerIds_;  // fingers get ids from 1; the mouse is 0
};

}  // namespace engine
