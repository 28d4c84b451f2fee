// The graphical display, when there is one: whether windows can be shown, the
// screen's size and the window system's event queue. A run with the drawing
// plug-in's headless setting, or without a window system, has no display.
#pragma once

// The size that ZEMLO_WIN_HEADLESS gives, read as the drawing plug-in reads
// it: "WxH", and 1280 x 720 when it is set to a text of another form. False
// when the setting is unset or empty.
bool display_headless_size(int *width, int *height);

// True when windows can be shown: not headless, and the window system
// starts on a driver that puts windows on a screen.
bool display_available();

// The primary screen's size in pixels: the headless size when that is set,
// else the display's desktop size. False (and 0 x 0) without either.
bool display_screen_size(int *width, int *height);

// Gathers the window system's pending events into the queue that the open
// windows read, without taking any out. Nothing happens while no window
// system is in use.
void display_pump_events();

// Holds the window system open for as long as it lives (a window, a box, the
// clipboard need it). ok() is false when there is no display. On X the first
// session also holds the X display for the rest of the run (x11_hold_display).
class DisplaySession {
public:
    DisplaySession();
    ~DisplaySession();
    DisplaySession(const DisplaySession &) = delete;
    DisplaySession &operator=(const DisplaySession &) = delete;
    bool ok() const { return ok_; }
    // Keeps the window system open until the calling thread (the one that
    // runs the interpreter) ends: the clipboard's text is served by this
    // process, so it must outlive the session.
    static void keep_until_exit();

private:
    bool ok_ = false;
};
