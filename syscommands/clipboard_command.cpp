// clipboard: the text clipboard's subcommands, and the console's text or the
// screen put on it.
#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "incw/clipboard.h"
#include "incw/console.h"
#include "incw/heapstr.h"
#include "incw/sysstring.h"
#include "incw/window_actions.h"
#include "platform/fs.h"
#include "syscommands/dialog_util.h"
#include "syscommands/dialogs.h"

using dialogcmd::word;

namespace {

int clipboard_get(zemloInterp *interp) {
    char *text = clipboard_get_text();
    if (text) zemloSetResult(interp, text, 0);
    sys_string_free(text);
    return 0;
}

// gettext: what the console shows, as the result and on the clipboard.
int clipboard_console_text(zemloInterp *interp, bool append) {
    char *text = console_read_text(1);
    zemloSetResult(interp, text ? text : "", 0);
    int set = clipboard_set_text(text, append);
    free(text);
    return set ? 0 : 1;
}

int clipboard_put(zemloInterp *interp, const char *text, bool append) {
    int set = clipboard_set_text(text, append);
    // Other programs are given a moment to see the new text.
    os_sleep_ms(10);
    zemloSetResult(interp, set ? "1" : "0", 0);
    return 0;
}

}  // namespace

int zemloCommandClipboard(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *sub = word(argv, 1);
    const bool append = argc > 3 && !strcmp(word(argv, 3), "-append");
    return dialogcmd::guarded("zemloCommandClipboard", [&] {
        if (equal_nocase(sub, "get")) return clipboard_get(interp);
        if (equal_nocase(sub, "clear")) {
            if (!clipboard_is_empty()) clipboard_clear();
            return 0;
        }
        if (equal_nocase(sub, "isempty")) {
            zemloSetResult(interp, clipboard_is_empty() ? "1" : "0", 0);
            return 0;
        }
        if (equal_nocase(sub, "printscreen")) {
            press_print_screen();
            return 0;
        }
        if (equal_nocase(sub, "gettext")) return clipboard_console_text(interp, append);
        if (argc < 3) return zemloArityError(interp, argc, argv);
        return clipboard_put(interp, word(argv, 2), append);
    });
}
