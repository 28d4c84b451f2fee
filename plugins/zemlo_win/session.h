// One drawing window as the commands see it: the screen, the real window when
// there is one, and the screenshot settings read from the environment.
#pragma once
#include <chrono>
#include <string>

#include "plugins/zemlo_win/display.h"
#include "plugins/zemlo_win/screen.h"

namespace zwin {

// Environment settings:
//   ZEMLO_WIN_HEADLESS=WxH        draw off-screen on a virtual screen of W x H pixels
//   ZEMLO_WIN_WINDOW=WxH          an ordinary window of W x H pixels, not full screen
//   ZEMLO_WIN_HOST_WINDOW=ID      draw into that X window (a screensaver host's) at
//                                 its size instead of opening one
//   ZEMLO_WIN_SCREENSHOT=FILE     write FILE (PNG) when the window closes; a "%d" in
//                                 FILE becomes a running number
//   ZEMLO_WIN_SCREENSHOT_EVERY=MS also write it every MS milliseconds
//   (with ZEMLO_WIN_SCREENSHOT set, SIGUSR1 asks for one more)
//   ZEMLO_WIN_FAST=N              `win snooze` waits one Nth of the time asked, so
//                                 tests and demonstrations run N times faster
struct ScreenshotSettings {
    std::string path;
    int every_ms = 0;
    int sequence = 0;
};

// Reads "WxH" (both at least 1); false when the text is not of that form.
bool parse_screen_size(const char *text, int *width, int *height);
// The file name of the next screenshot: "%d" replaced by the running number.
std::string screenshot_name(const std::string &pattern, int number);
// The speed-up of ZEMLO_WIN_FAST: a whole number from 1 to 1000, 1 for anything else.
int parse_speedup(const char *text);
// How long a wait of ms lasts at that speed-up.
int scaled_wait_ms(int ms, int speedup);

class Session {
public:
    ~Session() { close(); }
    // Opens the full-screen window (an ordinary one of the default size when not
    // full screen), the host's window, or the headless screen; false when none
    // can be had. A display lost from then on ends the program at once.
    bool create(bool fullscreen = true);
    // Draws into another program's window from now on (the screensaver preview).
    bool preview(uintptr_t handle);
    void close();
    bool created() const { return created_; }
    bool active() const { return created_ && active_; }
    bool take_paint_request();
    Screen &screen() { return screen_; }
    // After a drawing call: the window is brought up to date now and then.
    void touched() { dirty_ = true; }
    // Window events, timed screenshots and a late picture update; cheap enough
    // to run between all commands and during waits.
    void idle(bool present_now = false);
    void snooze(int ms);
    bool screenshot(const std::string &file);

private:
    void load_settings();
    bool open_display(bool fullscreen, int *width, int *height);
    void take_timed_shots();

    Screen screen_;
    Display display_;
    ScreenshotSettings shots_;
    int speedup_ = 1;
    bool created_ = false, active_ = false, headless_ = false, dirty_ = false, paint_ = false;
    bool signal_installed_ = false;
    std::chrono::steady_clock::time_point last_present_{}, last_shot_{};
};

}  // namespace zwin
