#pragma once

#include <map>

#include "sdl/sdl_renderer_backend.h"
#include "sdl/x11_window_watch.h"

namespace engine {

// A real SDL window with the accelerated renderer when there is one, else the software one.
// The window can be resized and made fullscreen: the frame follows the window's size and the
// sink hears of every new size (onViewResized), so the game lays itself out for it.
// Mouse and finger events become touches in view coordinates (points, origin top-left);
// focus loss and minimising send the application to the background, focus and restoring
// bring it back. SDL's headless video drivers (offscreen, dummy) show no window: they are
// refused unless SDL_VIDEODRIVER asks for them, so a machine without a display fails at once
// instead of running a game no one can see. A window destroyed from outside is a quit.
class SdlWindowBackend : public SdlRendererBackend {
  public:
    ~SdlWindowBackend() override;
    std::string name() const override { return "sdl"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(PlatformEventSink& sink) override;
    void waitForEvents(double seconds) override;
    bool isInteractive() const override { return true; }
    bool lacksDisplay() const override { return lacksDisplay_; }
    bool showMessageBox(const std::string& text, const std::string& title) override;
    bool canBeFullscreen() const override { return window_ != nullptr; }
    bool isFullscreen() const override;
    bool setFullscreen(bool fullscreen) override;
    Size shownSize() const override;
    bool setShownSize(const Size& size) override;

  private:
    bool startVideo();
    void handleEvent(const SDL_Event& event, PlatformEventSink& sink);
    void handleWindowEvent(const SDL_WindowEvent& event, PlatformEventSink& sink);
    // F11 and Alt+Enter switch fullscreen, as in any desktop window; true when it was one.
    bool handleWindowKey(const SDL_KeyboardEvent& event);
    void handleMouse(const SDL_Event& event, PlatformEventSink& sink);
    void handleFinger(const SDL_TouchFingerEvent& event, PlatformEventSink& sink);
    void followWindowSize(PlatformEventSink& sink);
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
