#include "platform/x11_window.h"

#include <X11/Xlib.h>

#include <errno.h>
#include <stdlib.h>

#include "platform/dynlib.h"

namespace {

// Xlib is loaded on the first look-up: only a screensaver host asks.
struct XlibCalls {
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XCloseDisplay) CloseDisplay;
    decltype(&::XSync) Sync;
    decltype(&::XSetErrorHandler) SetErrorHandler;
    decltype(&::XGetWindowAttributes) GetWindowAttributes;
};

bool fill_xlib(void *lib, XlibCalls *c) {
    return dynlib_find(lib, "XOpenDisplay", &c->OpenDisplay) && dynlib_find(lib, "XCloseDisplay", &c->CloseDisplay) &&
           dynlib_find(lib, "XSync", &c->Sync) && dynlib_find(lib, "XSetErrorHandler", &c->SetErrorHandler) &&
           dynlib_find(lib, "XGetWindowAttributes", &c->GetWindowAttributes);
}

SystemLibrary<XlibCalls> g_xlib("libX11.so.6", fill_xlib);

bool g_failed = false;
int note_failure(Display *, XErrorEvent *) {
    g_failed = true;
    return 0;
}

}  // namespace

bool x11_parse_window_id(const char *text, uintptr_t *id) {
    if (!text) return false;
    int base = 10;
    const char *digits = text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16, digits = text + 2;
    if (!*digits) return false;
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
    const XlibCalls *x = g_xlib.load();
    Display *dpy = x ? x->OpenDisplay(nullptr) : nullptr;
    if (!dpy) return X11_NO_DISPLAY;
    if (*id == 0) *id = uintptr_t(DefaultRootWindow(dpy));
    // The default handler would end the process on an id of no window.
    x->Sync(dpy, False);
    int (*previous)(Display *, XErrorEvent *) = x->SetErrorHandler(note_failure);
    g_failed = false;
    XWindowAttributes attr;
    Status ok = x->GetWindowAttributes(dpy, Window(*id), &attr);
    x->Sync(dpy, False);
    x->SetErrorHandler(previous);
    bool found = ok != 0 && !g_failed;
    if (found) *width = attr.width, *height = attr.height;
    x->CloseDisplay(dpy);
    return found ? X11_WINDOW_FOUND : X11_WINDOW_MISSING;
}
