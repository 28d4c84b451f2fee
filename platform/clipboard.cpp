/*
 * Each call opens its own DisplaySession and lets it pick the store: SDL's clipboard while the
 * session is ok, else g_local, which lasts as long as the process. Nothing is copied between the
 * two stores, so text put in one is not seen through the other.
 */
#include "platform/clipboard.h"

#include "platform/display.h"
#include "platform/sdl_library.h"

namespace {

// The clipboard of a run without a display.
struct LocalClipboard {
    bool has_text = false;
    bool has_picture = false;
    std::string text;
};
LocalClipboard g_local;

}  // namespace

int os_clipboard_format_count() {
    DisplaySession s;
    if (s.ok()) return sdl().HasClipboardText() ? 1 : 0;
    // At most 1: setting text drops the picture, and putting a picture resets the whole struct.
    return (g_local.has_text ? 1 : 0) + (g_local.has_picture ? 1 : 0);
}

bool os_clipboard_text(std::string *text) {
    text->clear();
    DisplaySession s;
    if (!s.ok()) {
        if (g_local.has_text) *text = g_local.text;
        return g_local.has_text;
    }
    if (!sdl().HasClipboardText()) return false;
    char *got = sdl().GetClipboardText();
    if (!got) return false;
    *text = got;
    // SDL gives the caller a buffer to release, so this must follow the copy into *text.
    sdl().free(got);
    return true;
}

bool os_clipboard_set_text(const std::string &text) {
    DisplaySession s;
    if (!s.ok()) {
        g_local.has_picture = false;
        g_local.has_text = true;
        g_local.text = text;
        return true;
    }
    if (sdl().SetClipboardText(text.c_str()) != 0) return false;
    // The text is served by this process from now on.
    DisplaySession::keep_until_exit();
    return true;
}

bool os_clipboard_empty() {
    DisplaySession s;
    if (!s.ok()) {
        g_local = LocalClipboard();
        return true;
    }
    return sdl().SetClipboardText("") == 0;
}

bool os_clipboard_put_screen_picture() {
    DisplaySession s;
    if (s.ok()) return false;
    g_local = LocalClipboard();
    g_local.has_picture = true;
    return true;
}
