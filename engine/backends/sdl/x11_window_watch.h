#pragma once

#include <SDL.h>

namespace engine {

// Notices that the window was destroyed from outside (`xdotool windowclose`, a window manager
// killing it). Xlib's default handler ends the process on the first X error about the lost
// window, before the game can save; while a watch is running, errors about the watched window
// are noted instead, and the backend turns them into a quit. Errors about anything else go to
// the handler that was there before. Only one window is watched at a time: Xlib's error
// handler belongs to the whole process.
//
// The handler goes in before SDL opens the display: SDL chains its own handler to the one it
// finds and puts that one back just before it closes the display, where the requests that
// destroy the lost window are answered with more errors about it.
class X11WindowWatch {
  public:
    X11WindowWatch() = default;
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // Puts the handler in; before SDL starts its video.
    void install();
    // Watches the window when it lives on an X11 display; does nothing otherwise.
    void watch(SDL_Window* window);
    // Puts back the handler that was there before; after SDL closed its display.
    void uninstall();
    // Whether an X error said the watched window is gone.
    bool windowLost() const;

  private:
    bool installed_ = false;
};

}  // namespace engine
