/*
 * Opens one X connection on first need and uses it to check that a window exists and to read its
 * size. Xlib is reached through a table of functions filled at run time. held_display loads that
 * table before it opens the display, so a non-null display also means that the table can be used,
 * which x11_find_window relies on.
 */
#include "platform/x11_window.h"

#include <X11/Xlib.h>

#include <errno.h>
#include <stdlib.h>

#include <mutex>

#include "platform/dynlib.h"

namespace {

// Xlib is loaded when first needed: by a display in use, or a screensaver host.
struct XlibCalls {
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XSync) Sync;
    decltype(&::XSetErrorHandler) SetErrorHandler;
    decltype(&::XGetWindowAttributes) GetWindowAttributes;
};

bool fill_xlib(void *lib, XlibCalls *c) {
    return dynlib_find(lib, "XOpenDisplay", &c->OpenDisplay) && dynlib_find(lib, "XSync", &c->Sync) &&
           dynlib_find(lib, "XSetErrorHandler", &c->SetErrorHandler) &&
           dynlib_find(lib, "XGetWindowAttributes", &c->GetWindowAttributes);
}

SystemLibrary<XlibCalls> g_xlib("libX11.so.6", fill_xlib);

// Never closed: the process's end closes it.
std::mutex g_held_lock;
Display *g_held = nullptr;

Display *held_display() {
    std::lock_guard<std::mutex> hold(g_held_lock);
    if (!g_held) {
        const XlibCalls *x = g_xlib.load();
        // Only a success is kept: after a failure g_held stays null and the next call tries again.
        if (x) g_held = x->OpenDisplay(nullptr);
    }
    return g_held;
}

bool g_failed = false;
int note_failure(Display *, XErrorEvent *) {
    g_failed = true;
    return 0;
}

}  // namespace

extern "C" void x11_hold_display(void) { held_display(); }

bool x11_parse_window_id(const char *text, uintptr_t *id) {
    if (!text) return false;
    int base = 10;
    const char *digits = text;
    // "0x1F" leaves "1F" in base 16, while "010" has no x and is read as decimal 10.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16, digits = text + 2;
    if (!*digits) return false;
    // strtoull would skip blanks, take a sign and stop quietly at trailing text, so each character
    // is checked first.
    for (const char *p = digits; *p; ++p) {
        bool digit = (*p >= '0' && *p <= '9') ||
                     (base == 16 && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')));
        if (!digit) return false;
    }
    errno = 0;
    unsigned long long v = strtoull(digits, nullptr, base);
    // X resource ids have 29 bits.
    if (errno != 0 || v == 0 || v > 0x1FFFFFFFull) return false;
    *id = uintptr_t(v);
    return true;
}

X11WindowFound x11_find_window(uintptr_t *id, int *width, int *height) {
    Display *dpy = held_display();
    if (!dpy) return X11_NO_DISPLAY;
    const XlibCalls *x = &g_xlib.calls();
    if (*id == 0) *id = uintptr_t(DefaultRootWindow(dpy));
    // The default handler would end the process on an id of no window.
    x->Sync(dpy, False);
    int (*previous)(Display *, XErrorEvent *) = x->SetErrorHandler(note_failure);
    g_failed = false;
    XWindowAttributes attr;
    Status ok = x->GetWindowAttributes(dpy, Window(*id), &attr);
    // X errors arrive later than the request. This round trip brings them in while note_failure is
    // still installed.
    x->Sync(dpy, False);
    x->SetErrorHandler(previous);
    bool found = ok != 0 && !g_failed;
    if (found) *width = attr.width, *height = attr.height;
    return found ? X11_WINDOW_FOUND : X11_WINDOW_MISSING;
}
