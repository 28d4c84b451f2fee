#include "plugins/zemlo_win/x11_guard.h"

#include <X11/Xlib.h>

#include <chrono>

namespace zwin {

namespace {

using XHandler = int (*)(Display *, XErrorEvent *);

uintptr_t g_guarded = 0;
bool g_lost = false;
XHandler g_previous = nullptr;
Display *g_probe = nullptr;  // our own connection for existence checks
std::chrono::steady_clock::time_point g_last_check{};

bool g_probe_failed = false;
int probe_handler(Display *, XErrorEvent *) {
    g_probe_failed = true;
    return 0;
}

int guard_handler(Display *, XErrorEvent *e) {
    if (g_guarded && e->resourceid == g_guarded) g_lost = true;
    return 0;  // ignored: an error about the pane must not end the program
}

bool exists_on(Display *dpy, uintptr_t id) {
    XHandler old = XSetErrorHandler(probe_handler);
    g_probe_failed = false;
    XWindowAttributes attr;
    Status ok = XGetWindowAttributes(dpy, Window(id), &attr);
    XSync(dpy, False);
    XSetErrorHandler(old);
    return ok != 0 && !g_probe_failed;
}

}  // namespace

bool x11_window_exists(uintptr_t id) {
    if (id == 0) return false;
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    bool found = exists_on(dpy, id);
    XCloseDisplay(dpy);
    return found;
}

void guard_foreign_window(uintptr_t id) {
    release_foreign_window();
    g_guarded = id;
    g_lost = false;
    g_probe = XOpenDisplay(nullptr);
    g_previous = XSetErrorHandler(guard_handler);
}

void release_foreign_window() {
    if (!g_guarded) return;
    XSetErrorHandler(g_previous);
    g_previous = nullptr;
    if (g_probe) XCloseDisplay(g_probe);
    g_probe = nullptr;
    g_guarded = 0;
}

bool foreign_window_lost() {
    if (!g_guarded) return false;
    auto now = std::chrono::steady_clock::now();
    if (!g_lost && g_probe && now - g_last_check > std::chrono::milliseconds(250)) {
        g_last_check = now;
        XHandler mine = XSetErrorHandler(probe_handler);
        g_probe_failed = false;
        XWindowAttributes attr;
        Status ok = XGetWindowAttributes(g_probe, Window(g_guarded), &attr);
        XSync(g_probe, False);
        XSetErrorHandler(mine);
        if (!ok || g_probe_failed) g_lost = true;
    }
    return g_lost;
}

}  // namespace zwin
