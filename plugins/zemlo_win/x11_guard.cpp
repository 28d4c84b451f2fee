/*
 * Swaps Xlib's process-wide error handlers to outlive a vanished foreign window and to leave
 * quickly when the X connection breaks. The guard sets g_lost either from an error naming the
 * window or from a timed question on a connection of its own, and keeps the old handler for the
 * release. The loss watcher is separate, but its g_display_lost flag also stops the window checks
 * from touching X.
 */
#include "plugins/zemlo_win/x11_guard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <unistd.h>

namespace zwin {

namespace {

using XHandler = int (*)(Display *, XErrorEvent *);
using XIOHandler = int (*)(Display *);

uintptr_t g_guarded = 0;
bool g_lost = false;
XHandler g_previous = nullptr;
Display *g_probe = nullptr;  // our own connection for existence checks
std::chrono::steady_clock::time_point g_last_check{};

void (*g_end)(const char *) = nullptr;
XIOHandler g_previous_io = nullptr;
bool g_watching = false;
volatile bool g_display_lost = false;

bool g_probe_failed = false;
int probe_handler(Display *, XErrorEvent *) {
    g_probe_failed = true;
    return 0;
}

int guard_handler(Display *, XErrorEvent *e) {
    if (g_guarded && e->resourceid == g_guarded) g_lost = true;
    return 0;  // ignored: an error about the pane must not end the program
}

int io_handler(Display *dpy) {
    // A second break while ending (another connection, say) ends at once.
    if (g_display_lost) _exit(1);
    // Set before g_end runs, so anything it calls already sees display_lost() as true and a second
    // break takes the short way out above.
    g_display_lost = true;
    const char *name = dpy ? DisplayString(dpy) : nullptr;
    if (g_end) g_end(name ? name : "");
    _exit(1);
}

bool exists_on(Display *dpy, uintptr_t id) {
    XHandler old = XSetErrorHandler(probe_handler);
    g_probe_failed = false;
    XWindowAttributes attr;
    Status ok = XGetWindowAttributes(dpy, Window(id), &attr);
    // Waits until the server has handled the requests so far, so their errors arrive while
    // probe_handler is still in place.
    XSync(dpy, False);
    XSetErrorHandler(old);
    return ok != 0 && !g_probe_failed;
}

}  // namespace

bool x11_window_exists(uintptr_t id) {
    if (id == 0 || g_display_lost) return false;
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    bool found = exists_on(dpy, id);
    XCloseDisplay(dpy);
    return found;
}

void guard_foreign_window(uintptr_t id) {
    // Without this, a second guard would save guard_handler as its own g_previous and lose the
    // first probe connection.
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
    if (g_probe && !g_display_lost) XCloseDisplay(g_probe);
    g_probe = nullptr;
    g_guarded = 0;
}

bool foreign_window_lost() {
    if (!g_guarded) return false;
    auto now = std::chrono::steady_clock::now();
    // Called every 16 ms, this asks the server at about each sixteenth call; once g_lost is set it
    // asks no more until the next guard.
    if (!g_lost && g_probe && !g_display_lost && now - g_last_check > std::chrono::milliseconds(250)) {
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

void listen_to_foreign_window(void *sdl_window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn the layout of the struct, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window *>(sdl_window), &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // Exposure and structure events may be asked for by every client; the
    // owner's keys and buttons are its own.
    XSelectInput(info.info.x11.display, info.info.x11.window, ExposureMask | StructureNotifyMask);
    XFlush(info.info.x11.display);
}

void watch_display_loss(void (*end)(const char *display_name)) {
    g_end = end;
    // A second call replaces just the callback; installing again would store io_handler as
    // g_previous_io.
    if (g_watching) return;
    g_previous_io = XSetIOErrorHandler(io_handler);
    g_watching = true;
}

void stop_watching_display_loss() {
    if (!g_watching || g_display_lost) return;
    XSetIOErrorHandler(g_previous_io);
    g_previous_io = nullptr;
    g_watching = false;
    g_end = nullptr;
}

bool display_lost() { return g_display_lost; }

}  // namespace zwin
