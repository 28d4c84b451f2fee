// Windows of the X display that other programs own: a screensaver host hands
// its saver one by id (or the root window) to draw in.
#pragma once

#include <stdint.h>

enum X11WindowFound { X11_WINDOW_FOUND, X11_WINDOW_MISSING, X11_NO_DISPLAY };

// Looks the window up on the display of $DISPLAY and gives its size; id 0
// stands for the root window of the default screen, whose id then comes back
// in *id. An id of no window is an answer, never the end of the process.
X11WindowFound x11_find_window(uintptr_t *id, int *width, int *height);

// Reads a window id as hosts write it: decimal, or hexadecimal after "0x".
// False for anything else (empty, a sign, trailing text, 0, too large).
bool x11_parse_window_id(const char *text, uintptr_t *id);
