/*
 * An X error about the watched window sets a process-wide flag in the error handler, and
 * windowLost() polls it. The calls go install(), watch(), uninstall(), the last also from the
 * destructor; without X11 they do nothing and no loss is reported.
 */
#include "sdl/x11_window_watch.h"

#include <atomic>

#if defined(EMBERVALE_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace engine {

#if defined(EMBERVALE_HAVE_X11)
namespace {

// Xlib calls its error handler with no user data, so the watched window and the verdict live
// here; one watch is installed at a time.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> lost{false};
XErrorHandler previousHandler = nullptr;

// Zero means no window is watched yet, so errors between install() and watch() still reach the
// previous handler.
bool isAboutWatchedWindow(const XErrorEvent& error) {
    const bool goneResource = error.error_code == BadWindow || error.error_code == BadDrawable;
    return goneResource && watchedWindow.load() != 0 && error.resourceid == watchedWindow.load();
}

int onXError(Display* display, XErrorEvent* error) {
    if (error && isAboutWatchedWindow(*error)) {
        lost = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void X11WindowWatch::install() {
    if (installed_)
        return;
    lost = false;
    watchedWindow = 0;
    previousHandler = XSetErrorHandler(onXError);
    installed_ = true;
}

void X11WindowWatch::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be filled in first.
    SDL_VERSION(&info.version);
    if (!installed_ || !window || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    lost = false;
    watchedWindow = static_cast<unsigned long>(info.info.x11.window);
}

void X11WindowWatch::uninstall() {
    if (!installed_)
        return;
    // Someone who replaced the handler since keeps theirs.
    const XErrorHandler current = XSetErrorHandler(previousHandler);
    // Xlib reveals the current handler only by replacing it, so a foreign one is swapped out
    // briefly and put back.
    if (current != onXError)
        XSetErrorHandler(current);
    previousHandler = nullptr;
    watchedWindow = 0;
    installed_ = false;
}

// After uninstall() this is false, even if a loss was noted.
bool X11WindowWatch::windowLost() const {
    return installed_ && lost.load();
}

#else

void X11WindowWatch::install() {}
void X11WindowWatch::watch(SDL_Window*) {}
void X11WindowWatch::uninstall() {}
bool X11WindowWatch::windowLost() const {
    return false;
}

#endif

X11WindowWatch::~X11WindowWatch() {
    uninstall();
}

}  // namespace engine
