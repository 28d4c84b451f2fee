/*
 * Carries text between the program's ANSI strings and the platform clipboard, which deals in
 * UTF-8. Appending joins the two texts in UTF-8, so the text already held is not converted to ANSI
 * and back.
 */
#include "incw/clipboard.h"

#include <string>

#include "incw/ansi_utf8.h"
#include "incw/sysstring.h"
#include "platform/clipboard.h"

char *clipboard_get_text() {
    if (os_clipboard_format_count() == 0) return nullptr;
    std::string utf8;
    if (!os_clipboard_text(&utf8)) return nullptr;
    const std::string text = utf8_to_ansi(utf8.c_str());
    // Tested after the conversion, so an empty result gives NULL and not an empty system string.
    if (text.empty()) return nullptr;
    return sys_string_alloc(text.data(), unsigned(text.size()));
}

int clipboard_clear() { return os_clipboard_empty() ? -1 : 0; }

int clipboard_set_text(const char *text, int append) {
    if (!text || !*text) return 0;
    std::string joined;
    if (append && os_clipboard_format_count() > 0) os_clipboard_text(&joined);
    joined += ansi_to_utf8(text);
    return os_clipboard_set_text(joined) ? -1 : 0;
}

int clipboard_is_empty() { return os_clipboard_format_count() == 0 ? -1 : 0; }
