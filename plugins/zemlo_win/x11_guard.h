// Safety around the X display. Windows of other programs (a screensaver
// host's window, a preview pane) come by id from outside and may vanish at
// any time; Xlib ends the process on an error about a window that does not
// exist, so such errors are caught here instead. And when the connection to
// the X server breaks (the server ended, the user logged out), Xlib's own
// handler would end the process through exit handlers that wait on the dead
// connection for ever; the handler here ends it at once instead.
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

// Asks the X server for the exposures and size changes of another program's
// window (an SDL_Window made from it) and nothing else: its keys and pointer
// stay with its owner.
void listen_to_foreign_window(void *sdl_window);

// From watch_display_loss until stop_watching_display_loss, a broken
// connection calls end(display name), which must not return; from then on
// display_lost() is true and no X call may be made (they would wait for ever).
void watch_display_loss(void (*end)(const char *display_name));
void stop_watching_display_loss();
bool display_lost();

}  // namespace zwin
