/*
 * Runs one drawing session from create() to close(), on a window or headless, as the environment
 * asks. Drawing changes only the canvas and marks it dirty; idle() then handles window events,
 * presents the canvas and takes screenshots that are due. It therefore has to be called often,
 * which snooze() does throughout a wait. A closed window clears active_ but not created_, so the
 * canvas lives on until close().
 */
#include "plugins/zemlo_win/session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "incw/crt_numbers.h"
#include "plugins/zemlo_win/pealtone.h"
#include "plugins/zemlo_win/png_writer.h"
#include "plugins/zemlo_win/x11_guard.h"

namespace zwin {

namespace {

volatile std::sig_atomic_t g_shot_requested = 0;
// Only sets a flag, since encoding and writing a file is not allowed in a signal handler;
// take_timed_shots() does the work later.
void on_shot_signal(int) { g_shot_requested = 1; }

constexpr int kPresentEveryMs = 40;
constexpr int kPreviewWidth = 152, kPreviewHeight = 112;  // a preview pane's usual size

// Nothing can be shown any more, and waiting for the server would never end.
[[noreturn]] void end_on_lost_display(const char *display_name) {
    silence_bells();
    std::fflush(stdout);
    std::fprintf(stderr, "Lost the connection to the display %s: the run ends\n", display_name);
    std::exit(1);
}

// Base 0 accepts decimal and 0x-prefixed hexadecimal. Unset or unreadable text gives 0, which
// open_display() takes as no host window.
uintptr_t window_id(const char *text) { return text ? uintptr_t(std::strtoull(text, nullptr, 0)) : 0; }

}  // namespace

bool parse_screen_size(const char *text, int *width, int *height) {
    if (!text) return false;
    const char *x = std::strchr(text, 'x');
    if (!x) x = std::strchr(text, 'X');
    if (!x || x == text || !x[1]) return false;
    // Everything but the one separator must be a digit, so signs, blanks and a second x are
    // refused. The outputs are written only on success, and open_display() counts on that.
    for (const char *p = text; *p; ++p)
        if (p != x && (*p < '0' || *p > '9')) return false;
    int w = crt_atoi(text), h = crt_atoi(x + 1);
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    *width = w;
    *height = h;
    return true;
}

std::string screenshot_name(const std::string &pattern, int number) {
    size_t at = pattern.find("%d");
    // Only the first "%d" is replaced. A pattern without one gives the same name each time, so
    // each picture replaces the last.
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}

int parse_speedup(const char *text) {
    if (!text || !*text) return 1;
    // Checks the whole text first, so "2x" means 1 rather than 2.
    for (const char *p = text; *p; ++p)
        if (*p < '0' || *p > '9') return 1;
    int n = crt_atoi(text);
    return n < 1 || n > 1000 ? 1 : n;
}

int scaled_wait_ms(int ms, int speedup) {
    if (ms <= 0) return 0;
    // Whole-number division: 1000 ms at 20 is 50 ms, while 10 ms at 20 is no wait at all.
    return speedup > 1 ? ms / speedup : ms;
}

void Session::load_settings() {
    speedup_ = parse_speedup(std::getenv("ZEMLO_WIN_FAST"));
    const char *shot = std::getenv("ZEMLO_WIN_SCREENSHOT");
    shots_.path = shot ? shot : "";
    const char *every = std::getenv("ZEMLO_WIN_SCREENSHOT_EVERY");
    shots_.every_ms = every ? std::max(0, crt_atoi(every)) : 0;
    // The handler goes in only when there is a file to write; otherwise SIGUSR1 keeps its previous
    // action. The flag tells close() to undo it.
    if (!shots_.path.empty() && !signal_installed_) {
        std::signal(SIGUSR1, on_shot_signal);
        signal_installed_ = true;
    }
}

bool Session::create(bool fullscreen) {
    if (created_) return true;
    load_settings();
    int w = 0, h = 0;
    const char *hl = std::getenv("ZEMLO_WIN_HEADLESS");
    headless_ = hl != nullptr && *hl;
    if (headless_) {
        if (!parse_screen_size(hl, &w, &h)) w = 1280, h = 720;
    } else if (!open_display(fullscreen, &w, &h)) {
        return false;
    }
    screen_.reset(w, h);
    created_ = active_ = true;
    dirty_ = true;
    // Counts the first interval from here, so no timed picture is taken at once. idle() returns
    // early unless created_ is already set.
    last_shot_ = std::chrono::steady_clock::now();
    idle(true);
    return true;
}

bool Session::open_display(bool fullscreen, int *width, int *height) {
    watch_display_loss(end_on_lost_display);
    bool opened;
    if (uintptr_t host = window_id(std::getenv("ZEMLO_WIN_HOST_WINDOW"))) {
        opened = display_.open_foreign(host, width, height);
    } else {
        const char *sized = std::getenv("ZEMLO_WIN_WINDOW");
        // Full screen without a valid ZEMLO_WIN_WINDOW leaves the caller's 0 x 0 in place for
        // open_window().
        if (!(sized && parse_screen_size(sized, width, height)) && !fullscreen) *width = 1280, *height = 720;
        opened = display_.open_window(width, height);
    }
    if (!opened) stop_watching_display_loss();
    return opened;
}

bool Session::preview(uintptr_t handle) {
    if (!created_) return false;
    int w = kPreviewWidth, h = kPreviewHeight;
    // A window already drawn into is not opened again; its canvas keeps its size but is still
    // cleared by the reset below.
    if (!headless_ && handle != 0 && display_.foreign_handle() == handle) {
        w = screen_.canvas().width, h = screen_.canvas().height;  // drawing there already
    } else if (!headless_ && !display_.open_foreign(handle, &w, &h)) {
        active_ = false;
        return false;
    }
    screen_.reset(w, h);
    active_ = true;
    dirty_ = true;
    return true;
}

void Session::close() {
    if (!created_) return;
    // The last picture is taken while the session still counts as created. Clearing created_ at
    // the end makes a second close(), such as the destructor's, do nothing.
    if (!shots_.path.empty()) screenshot(screenshot_name(shots_.path, ++shots_.sequence));
    display_.close();
    if (!headless_) stop_watching_display_loss();
    if (signal_installed_) {
        std::signal(SIGUSR1, SIG_DFL);
        signal_installed_ = false;
    }
    created_ = active_ = false;
}

bool Session::take_paint_request() {
    idle(true);
    bool p = paint_;
    paint_ = false;
    return p;
}

void Session::idle(bool present_now) {
    if (!created_) return;
    if (display_.is_open()) {
        if (!display_.pump()) active_ = false;
        if (display_.take_exposed()) dirty_ = true;
        auto now = std::chrono::steady_clock::now();
        // Without present_now, pictures are at least 40 ms apart: a change 10 ms after the last
        // one stays dirty until a later call finds the time up.
        if (dirty_ && active_ &&
            (present_now || now - last_present_ >= std::chrono::milliseconds(kPresentEveryMs))) {
            display_.present(screen_.canvas(), screen_.cursor_visible, (screen_.cursor_col() - 1) * kCellW,
                             (screen_.cursor_row() - 1) * kCellH);
            dirty_ = false;
            last_present_ = now;
        }
    }
    take_timed_shots();
}

void Session::take_timed_shots() {
    if (shots_.path.empty()) return;
    auto now = std::chrono::steady_clock::now();
    bool due = shots_.every_ms > 0 && now - last_shot_ >= std::chrono::milliseconds(shots_.every_ms);
    // A signal and an elapsed interval together give one picture, as do several signals between
    // two calls. Either way the interval starts afresh.
    if (g_shot_requested || due) {
        g_shot_requested = 0;
        last_shot_ = now;
        screenshot(screenshot_name(shots_.path, ++shots_.sequence));
    }
}

void Session::snooze(int ms) {
    // Shows what was drawn before the pause at once, instead of holding it back for the 40 ms
    // limit.
    idle(true);
    // A window closed meanwhile ends the wait: the script will want to notice.
    wait_with_idle(scaled_wait_ms(ms, speedup_), [this] { idle(); }, [this] { return !active(); });
}

bool Session::screenshot(const std::string &file) { return write_png(screen_.canvas(), file); }

}  // namespace zwin
