// The real window that shows the canvas: a full-screen SDL window, or a window
// of another program (an X11 window id) for the screensaver preview.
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
    // Draws into the window with the given native handle.
    bool open_foreign(uintptr_t handle, int *width, int *height);
    void close();
    bool is_open() const { return window_ != nullptr; }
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
    bool video_ = false;
    bool closed_ = false;
    bool exposed_ = false;
};

}  // namespace zwin
