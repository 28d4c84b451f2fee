// inputbox: asks for one line of text.
#include <string.h>

#include "engine/core/errors.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/inputbox.h"
#include "syscommands/dialog_util.h"
#include "syscommands/dialogs.h"

using dialogcmd::word;

namespace {

struct InputBoxWords {
    const char *texts[3] = {"Enter input:", "Input", ""};  // prompt, title, default
    int place[4] = {-1, -1, -1, -1};                       // left, top, width, height
    bool password = false;
};

// Reads the words; the option word that is not one, else NULL.
const char *read_words(int argc, char **argv, InputBoxWords *w) {
    static const char *const kPlaces[] = {"-x", "-y", "-w", "-h"};
    int next_text = 0;
    for (int i = 1; i < argc; i++) {
        const char *a = word(argv, i);
        if (!strcmp(a, "-password")) {
            w->password = true;
            continue;
        }
        int place = -1;
        for (int p = 0; p < 4; p++)
            if (!strcmp(a, kPlaces[p])) place = p;
        if (place >= 0 && i + 1 < argc) {
            long n = crt_atol(word(argv, ++i));
            w->place[place] = n < 0 ? 0 : int(n);
        } else if (a[0] == '-') {
            return a;
        } else if (next_text < 3) {
            w->texts[next_text++] = a;
        }
    }
    return nullptr;
}

}  // namespace

int zemloCommandInputbox(zemloInterp *interp, int argc, char **argv, void *) {
    inputbox_release_result();
    InputBoxWords w;
    if (const char *bad = read_words(argc, argv, &w)) {
        zemloReportError(interp, "%s: Unknown option '%s' at level %i in %s\r\n", word(argv, 0), bad,
                         dialogcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    return dialogcmd::guarded("zemloCommandInputbox", [&] {
        const char *text = inputbox_show(get_console_window(), w.texts[0], w.texts[2], w.texts[1], w.place[0],
                                         w.place[1], w.place[2], w.place[3], -1, w.password);
        zemloSetResult(interp, text ? text : "", 0);
        // A password leaves no copy behind but the one the script asked for.
        if (w.password) inputbox_release_result();
        return 0;
    });
}
