// The X display: one connection held for the process's life, and the windows
// that other programs own (a screensaver host hands its saver one by id, or
// the root window, to draw in).
#pragma once

#include <stdint.h>

// Connects to the X display of $DISPLAY once and keeps that connection open
// until the process ends. An X server resets when its last client leaves and
// drops whoever connects meanwhile, and the window system's library connects
// anew for every query of the screen and every dialog: on a server with no
// other client (no desktop) a query would now and then find no screen at all.
// A C name: the drawing plug-in calls it by that name.
extern "C" void x11_hold_display(void);

enum X11WindowFound { X11_WINDOW_FOUND, X11_WINDOW_MISSING, X11_NO_DISPLAY };

// Looks the window up on the held connection and gives its size; id 0 stands
// for the root window of the default screen, whose id then comes back in *id. An id of no window is an answer, never the end of the process.
X11WindowFound x11_find_window(uintptr_t *id, int *width, int *height);

// Reads a window id as hosts write it: decimal, or hexadecimal after "0x".
// False for anything else (empty, a sign, trailing text, 0, too large).
bool x11_parse_window_id(const char *text, uintptr_t *id);
