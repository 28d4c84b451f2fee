// Safety around windows of other programs (the preview pane): their ids come
// from the command line, and the pane may vanish at any time. Xlib ends the
// process on an error about a window that does not exist, so such errors are
// caught here instead.
#pragma once
#include <cstdint>

namespace zwin {

// True when an X display is reachable and a window of that id exists there.
bool x11_window_exists(uintptr_t id);

// From guard_foreign_window until release_foreign_window, X errors are
// recorded instead of ending the process; foreign_window_lost then tells
// whether the window is gone (checked at most every few hundred ms).
void guard_foreign_window(uintptr_t id);
void release_foreign_window();
bool foreign_window_lost();

}  // namespace zwin
