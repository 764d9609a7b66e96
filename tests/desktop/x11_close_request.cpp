// Sends the window manager's close request (WM_DELETE_WINDOW) to every top-level window of
// the X display whose title is the given one, as a window manager does when the player clicks
// the close button. xdotool only destroys or kills windows, which no application sees as a
// request to close.
//   x11_close_request TITLE      exit 0 when at least one window got the request
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The title as _NET_WM_NAME (UTF-8, what SDL's message boxes set) or else WM_NAME.
bool hasTitle(Display* display, Window window, const char* title) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &value) == Success &&
        value) {
        const bool same =
            format == 8 && std::string(reinterpret_cast<char*>(value), count) == title;
        XFree(value);
        if (same)
            return true;
    }
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

void sendCloseRequest(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_close_request TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_close_request: cannot open the display\n");
        return 2;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int sent = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (hasTitle(display, children[i], argv[1])) {
                sendCloseRequest(display, children[i]);
                ++sent;
            }
        }
        XFree(children);
    }
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) {
        std::fprintf(stderr, "x11_close_request: no window titled '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
