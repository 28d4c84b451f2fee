#include "platform/display.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "platform/library_noise.h"
#include "platform/sdl_library.h"
#include "platform/x11_window.h"

namespace {

// Drivers that draw nowhere: with them there is no screen to show a box on.
bool driver_shows_windows(const char *driver) {
    return driver && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0;
}

// Without a chosen driver, a window system must be named in the environment;
// probing for one that is not there only makes the probes complain.
bool window_system_named() {
    for (const char *name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *v = getenv(name);
        if (v && *v) return true;
    }
    return false;
}

void quit_sdl_when_unused() {
    // The last user of SDL also releases what SDL keeps for the whole process.
    if (sdl().WasInit(SDL_INIT_EVERYTHING) == 0) sdl().Quit();
}

// The session that keep_until_exit leaves open. SDL keeps per-thread state
// until it is shut down on the thread that used it, so the session closes as
// that thread ends (the interpreter may run on a thread of its own).
struct KeptSession {
    DisplaySession *session = nullptr;
    ~KeptSession() { delete session; }
};
thread_local KeptSession t_kept;

}  // namespace

// A run of digits as a size; 0 past the largest size taken, so a long run is refused.
static int size_digits(const char *p) {
    long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((n = n * 10 + (*p - '0')) > 16384) return 0;
    return static_cast<int>(n);
}

bool display_headless_size(int *width, int *height) {
    const char *text = getenv("ZEMLO_WIN_HEADLESS");
    if (!text || !*text) return false;
    *width = 1280, *height = 720;
    const char *x = strchr(text, 'x');
    if (!x) x = strchr(text, 'X');
    if (!x || x == text || !x[1]) return true;
    for (const char *p = text; *p; ++p)
        if (p != x && (*p < '0' || *p > '9')) return true;
    int w = size_digits(text), h = size_digits(x + 1);
    if (w >= 1 && h >= 1 && w <= 16384 && h <= 16384) *width = w, *height = h;
    return true;
}

DisplaySession::DisplaySession() {
    int w, h;
    if (display_headless_size(&w, &h) || !window_system_named() || !sdl_load()) return;
    // The host handles Ctrl+C itself; SDL must not turn it into a quit event.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quiet_window_libraries();
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        sdl().ClearError();
        quit_sdl_when_unused();
        return;
    }
    const char *driver = sdl().GetCurrentVideoDriver();
    if (!driver_shows_windows(driver)) {
        sdl().QuitSubSystem(SDL_INIT_VIDEO);
        quit_sdl_when_unused();
        return;
    }
    // SDL's connections end with the session; the server must not reset then.
    if (strcmp(driver, "x11") == 0) x11_hold_display();
    ok_ = true;
}

DisplaySession::~DisplaySession() {
    if (!ok_) return;
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    quit_sdl_when_unused();
}

void DisplaySession::keep_until_exit() {
    if (t_kept.session) return;
    auto *s = new DisplaySession();
    if (s->ok()) t_kept.session = s;
    else delete s;
}

bool display_available() {
    DisplaySession s;
    return s.ok();
}

bool display_screen_size(int *width, int *height) {
    *width = *height = 0;
    if (display_headless_size(width, height)) return true;
    DisplaySession s;
    if (!s.ok()) return false;
    SDL_DisplayMode mode;
    if (sdl().GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w, *height = mode.h;
    return true;
}

void display_pump_events() {
    if (sdl_loaded() && sdl().WasInit(SDL_INIT_VIDEO)) sdl().PumpEvents();
}
