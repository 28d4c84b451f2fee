// The real window that shows the canvas: a full-screen SDL window, or a window
// of another program (an X11 window id): a screensaver host's, or a preview pane.
#pragma once
#include <cstdint>

#include "plugins/zemlo_win/canvas.h"

namespace zwin {

class Display {
public:
    ~Display() { close(); }
    // Opens the full-screen window, or with a size given (both above 0) an
    // ordinary window of that size; its size in pixels comes back. False when
    // no display can be had.
    bool open_window(int *width, int *height);
    // Draws into the window with the given native handle, at its size; its
    // keys and pointer stay with the program that owns it.
    bool open_foreign(uintptr_t handle, int *width, int *height);
    void close();
    bool is_open() const { return window_ != nullptr; }
    // The handle given to open_foreign while that window is open, else 0.
    uintptr_t foreign_handle() const { return foreign_ ? handle_ : 0; }
    // Copies the canvas to the window, with the text cursor when asked.
    void present(const Canvas &cv, bool cursor, int cursor_x, int cursor_y);
    // Handles pending window events: keys go to the console key queue. Returns
    // false once the user or the system has closed the window.
    bool pump();
    // True once after the window had to be drawn again by the system.
    bool take_exposed() {
        bool e = exposed_;
        exposed_ = false;
        return e;
    }

private:
    bool init_video();
    void *window_ = nullptr;  // SDL_Window
    bool foreign_ = false;
    uintptr_t handle_ = 0;
    bool video_ = false;
    bool closed_ = false;
    bool exposed_ = false;
};

}  // namespace zwin
