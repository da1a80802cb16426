/*
 * Speaks to the X server and the window manager about an SDL window. Each entry point first gets
 * the display and window id through handleOf, which comes back empty off the x11 driver, so
 * nothing of Xlib is called there. States are then read from window properties, and wishes go out
 * as client messages. A true result from a request means it was sent, not that the window manager
 * has acted on it.
 */
#include "backend/sdl/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace engine {

namespace {

struct X11Handle {
    Display* display = nullptr;
    Window window = 0;
    explicit operator bool() const { return display != nullptr; }
};

X11Handle handleOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL wants the version filled in before the call, and the x11 member may be read only once
    // the subsystem is known to be X11.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Whether the atom list property `name` of `window` holds `value`; nullopt-like -1 when the
// property is not there at all.
int listHolds(Display* d, Window window, const char* name, const char* value) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 64 atoms are read. A missing property still
    // returns Success, but with type None, which leads to -1.
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success ||
        type != XA_ATOM || format != 32) {
        if (data) XFree(data);
        return -1;
    }
    const Atom wanted = XInternAtom(d, value, False);
    int found = 0;
    // Xlib hands format 32 data over as an array of long, whatever the size of long, so it is
    // walked as Atom and not as a 32-bit type.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
        if (atoms[i] == wanted) found = 1;
    XFree(data);
    return found;
}

// Reads a single number; a property that is missing, of another type or empty gives 0, the same as
// a stored 0.
long cardinal(Display* d, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        value = static_cast<long>(*reinterpret_cast<const unsigned long*>(data));
    if (data) XFree(data);
    return value;
}

// A request to the window manager, sent to the root window as EWMH asks.
void askWindowManager(Display* d, Window about, const char* message, long a, long b = 0, long c = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = XInternAtom(d, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    e.xclient.data.l[2] = c;
    // These two masks on the root window are what carries the message to the window manager.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

} // namespace

bool x11BringToFront(SDL_Window* window) {
    X11Handle x = handleOf(window);
    if (!x) return false;
    const Window root = DefaultRootWindow(x.display);
    if (cardinal(x.display, root, "_NET_SHOWING_DESKTOP") != 0) askWindowManager(x.display, root, "_NET_SHOWING_DESKTOP", 0);
    XMapRaised(x.display, x.window);
    // Source 2: asked for by the user (a second start, the kiosk's guard), not a program
    // stealing the focus, so the window manager does not merely flag the window.
    askWindowManager(x.display, x.window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    // Without the flush the requests could wait in Xlib's output buffer until some later call.
    XFlush(x.display);
    return true;
}

bool x11IsShown(SDL_Window* window) {
    X11Handle x = handleOf(window);
    if (!x) return false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x.display, x.window, &a) || a.map_state != IsViewable) return false;
    // A window manager may keep a minimised window mapped, hence this second test. Only 1 counts
    // as hidden: with no state property (-1) the window is taken as shown.
    return listHolds(x.display, x.window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN") != 1;
}

bool x11IsFullscreen(SDL_Window* window) {
    X11Handle x = handleOf(window);
    return x && listHolds(x.display, x.window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN") == 1;
}

bool x11RequestFullscreen(SDL_Window* window) {
    X11Handle x = handleOf(window);
    if (!x) return false;
    // In a _NET_WM_STATE message 0 removes, 1 adds and 2 toggles; adding leaves a window that is
    // already full screen as it is.
    const long add = 1;
    askWindowManager(x.display, x.window, "_NET_WM_STATE", add,
                     static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False)), 0);
    XFlush(x.display);
    return true;
}

} // namespace engine
