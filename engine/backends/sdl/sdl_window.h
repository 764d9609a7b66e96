#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "engine/render_backend.h"

namespace engine {

// A desktop window as the window backends need it, whatever draws into it: SDL video started,
// the window, platform events turned into touches and background changes, message boxes.
// Mouse and finger events become touches in view coordinates (points, origin top-left); focus
// loss and minimising send the application to the background, focus and restoring bring it
// back. SDL's headless video drivers (offscreen, dummy) show no window: they are refused
// unless SDL_VIDEODRIVER asks for them, so a machine without a display fails at once instead
// of running a game no one can see.
class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL video once; false (and lacksDisplay()) when there is no display.
    bool startVideo();
    // Opens the window (closing one opened before) with SDL window flags beside SHOWN.
    bool open(const std::string& title, int width, int height, Uint32 flags);
    void close();
    SDL_Window* window() const { return window_; }
    bool lacksDisplay() const { return lacksDisplay_; }
    bool showMessageBox(const std::string& text, const std::string& title);
    // `windowPoints` and `scale` turn event positions into view points.
    void pollEvents(PlatformEventSink& sink, const Size& windowPoints, float scale);
    // Sleeps until an event arrives or `seconds` have passed.
    static void waitForEvents(double seconds);

  private:
    void handleWindowEvent(const SDL_WindowEvent& event, PlatformEventSink& sink);
    void handleMouse(const SDL_Event& event, PlatformEventSink& sink, float scale);
    void handleFinger(const SDL_TouchFingerEvent& event, PlatformEventSink& sink,
                      const Size& windowPoints);
    void enterBackground(PlatformEventSink& sink);
    void enterForeground(PlatformEventSink& sink);
    int touchIdFor(SDL_FingerID finger);

    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool mouseDown_ = false;
    bool inBackground_ = false;
    bool lacksDisplay_ = false;
    std::map<SDL_FingerID, int> fingerIds_;  // fingers get ids from 1; the mouse is 0
};

}  // namespace engine
