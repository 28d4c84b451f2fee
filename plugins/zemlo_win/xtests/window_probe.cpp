// Opens the real full-screen window on an X display (run under Xvfb), draws,
// and reads the picture back from the X server; then types keys into it and
// closes it the way a window manager does.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "plugins/zemlo_win/commands.h"

namespace {

std::vector<int> g_keys;
int g_failed = 0, g_passed = 0;

void check(bool ok, const std::string &what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    ok ? ++g_passed : ++g_failed;
}

std::string win(zwin::Session &s, std::vector<std::string> words) {
    words.insert(words.begin(), "win");
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    zwin::Reply r;
    if (zwin::win_command(s, int(argv.size()), argv.data(), r) != 0) std::printf("error: %s\n", r.error.c_str());
    return r.result;
}

unsigned long screen_pixel(Display *dpy, int x, int y) {
    XImage *img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

Window find_top_window(Display *dpy) {
    Window root, parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable) found = kids[i];
        }
        XFree(kids);
    }
    return found;
}

void press(Display *dpy, KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    XFlush(dpy);
}

void send_close(Display *dpy, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
}

// Lets the window run in short snoozes until ready() holds. The X server and
// the window's event loop answer when the machine lets them, so the probe
// waits for the event it needs; the bound only ends a wait that would never
// end, far beyond any loaded machine (the test's own time-out is shorter).
bool wait_until(zwin::Session &s, Display *dpy, const std::function<bool()> &ready) {
    for (int i = 0; i < 1500; ++i) {
        XSync(dpy, False);
        if (ready()) return true;
        win(s, {"snooze", "20"});
    }
    return ready();
}

}  // namespace

// The window's keys arrive here, as they would in the host's console queue.
extern "C" __attribute__((visibility("default"))) void console_key_push(int code) { g_keys.push_back(code); }

int main() {
    unsetenv("ZEMLO_WIN_HEADLESS");
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::printf("no X display\n");
        return 1;
    }
    zwin::Session s;
    check(win(s, {"create", "-fullscreen", "-smallfont"}) == "1", "the window opens");
    check(win(s, {"columns"}) == std::to_string(DisplayWidth(dpy, DefaultScreen(dpy)) / 8), "grid spans the screen");
    win(s, {"line", "100", "100", "300", "100", "#DE0E0E", "6"});
    win(s, {"circle", "400", "200", "yellow", "20", "-fill"});
    win(s, {"gotoxy", "3", "2"});
    win(s, {"textcolor", "#1D480E", "#E8E5C4"});
    win(s, {"puts", "\xDB "});
    wait_until(s, dpy, [&] {
        return screen_pixel(dpy, 200, 100) == 0xDE0E0E && screen_pixel(dpy, 400, 200) == 0xFFFF00 &&
               screen_pixel(dpy, 17, 13) == 0x1D480E && screen_pixel(dpy, 25, 13) == 0xE8E5C4;
    });
    check(screen_pixel(dpy, 200, 100) == 0xDE0E0E, "the line shows on the screen");
    check(screen_pixel(dpy, 400, 200) == 0xFFFF00, "the disc shows on the screen");
    check(screen_pixel(dpy, 17, 13) == 0x1D480E, "the block glyph shows in its cell");
    check(screen_pixel(dpy, 25, 13) == 0xE8E5C4, "the blank shows its background");

    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 640, 360);
    press(dpy, XK_Escape);
    press(dpy, XK_Up);
    press(dpy, XK_a);
    wait_until(s, dpy, [&] { return g_keys.size() >= 4; });
    check(g_keys == std::vector<int>({27, 224, 72, 'a'}), "keys reach the console queue (got " +
                                                          std::to_string(g_keys.size()) + " codes)");

    check(win(s, {"active"}) == "1", "the window is active");
    Window top = find_top_window(dpy);
    check(top != 0, "the window is on the screen");
    if (top) {
        send_close(dpy, top);
        // Longer than the test may run: only a close that ends the snooze
        // lets the probe go on.
        win(s, {"snooze", "100000000"});
    }
    check(win(s, {"active"}) == "0", "closing the window ends a long snooze and the window");
    win(s, {"close"});

    // An ordinary window of a chosen size.
    setenv("ZEMLO_WIN_WINDOW", "640x400", 1);
    check(win(s, {"create", "-fullscreen"}) == "1", "a sized window opens");
    check(win(s, {"columns"}) == "80" && win(s, {"rows"}) == "33", "its grid fits its size");
    win(s, {"close"});
    unsetenv("ZEMLO_WIN_WINDOW");

    // The screensaver preview: drawing into a window another program made.
    Window pane = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 50, 50, 152, 112, 0, 0, 0);
    XMapWindow(dpy, pane);
    XSync(dpy, False);
    check(win(s, {"create"}) == "1", "the window opens again");
    check(win(s, {"preview", std::to_string(pane)}) == "1", "the preview takes the window id");
    check(win(s, {"columns"}) == "19" && win(s, {"rows"}) == "9", "the grid fits the preview pane");
    win(s, {"line", "0", "50", "151", "50", "yellow", "4"});
    wait_until(s, dpy, [&] {
        XImage *shown = XGetImage(dpy, pane, 70, 50, 1, 1, AllPlanes, ZPixmap);
        bool yellow = shown && (XGetPixel(shown, 0, 0) & 0xFFFFFF) == 0xFFFF00;
        if (shown) XDestroyImage(shown);
        return yellow;
    });
    XImage *img = XGetImage(dpy, pane, 70, 50, 1, 1, AllPlanes, ZPixmap);
    check(img && (XGetPixel(img, 0, 0) & 0xFFFFFF) == 0xFFFF00, "the preview pane shows the drawing");
    if (img) XDestroyImage(img);
    // The pane's owner takes it away: the preview ends, the program lives on.
    XDestroyWindow(dpy, pane);
    wait_until(s, dpy, [&] { return win(s, {"active"}) == "0"; });
    check(win(s, {"active"}) == "0", "a vanished preview pane ends the preview");
    win(s, {"close"});
    check(win(s, {"create"}) == "1" && win(s, {"preview", "12345"}) == "0", "an id of no window is refused");
    win(s, {"close"});
    XCloseDisplay(dpy);
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
