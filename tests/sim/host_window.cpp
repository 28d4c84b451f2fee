// Plays a screensaver host's part under a virtual X server: makes the window a
// saver is given (or takes the root window), prints its id, then answers one
// command per line:
//   save FILE   the window's pixels as a PNG   -> "saved" or "failed"
//   exists      whether the window is there    -> "yes" or "no"
//   others      the events other programs ask for on it, as a hexadecimal mask
// It ends at the end of its input, taking its window with it.
// usage: host_window WxH | host_window root
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "plugins/zemlo_win/png_writer.h"

namespace {

bool g_error = false;
int note_error(Display *, XErrorEvent *) {
    g_error = true;
    return 0;
}

void drain(Display *dpy) {
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
}

bool save(Display *dpy, Window w, const std::string &file) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return false;
    XImage *img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return false;
    zwin::Canvas cv;
    cv.resize(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) cv.set(x, y, zwin::Rgb(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    // The picture replaces the file whole: a reader never sees half of it.
    return zwin::write_png(cv, file);
}

}  // namespace

int main(int argc, char **argv) {
    int width = 0, height = 0;
    bool root = argc == 2 && std::strcmp(argv[1], "root") == 0;
    if (argc != 2 || (!root && std::sscanf(argv[1], "%dx%d", &width, &height) != 2)) {
        std::fprintf(stderr, "usage: %s WxH | root\n", argv[0]);
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    XSetErrorHandler(note_error);
    Window w = DefaultRootWindow(dpy);
    if (!root) {
        w = XCreateSimpleWindow(dpy, w, 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
        // Only one client may ask for button presses, as a host does to see
        // the user come back; what else the saver asks for shows in "others".
        XSelectInput(dpy, w, ButtonPressMask | ExposureMask);
        XMapWindow(dpy, w);
    }
    drain(dpy);
    std::printf("%lu\n", (unsigned long)w);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        drain(dpy);
        g_error = false;
        if (line.compare(0, 5, "save ") == 0) {
            bool ok = save(dpy, w, line.substr(5));
            std::puts(ok && !g_error ? "saved" : "failed");
        } else if (line == "exists") {
            XWindowAttributes a;
            bool there = XGetWindowAttributes(dpy, w, &a) != 0;
            XSync(dpy, False);
            std::puts(there && !g_error ? "yes" : "no");
        } else if (line == "others") {
            XWindowAttributes a;
            long others = XGetWindowAttributes(dpy, w, &a) ? a.all_event_masks & ~a.your_event_mask : -1;
            std::printf("%lx\n", others);
        } else {
            std::puts("?");
        }
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
