// String subcommands that build a new text or an array: toarray, replace
// and range.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/string_subcommands.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/vars/array_vars.h"
#include "incw/crt_numbers.h"
#include "incw/strarray.h"
#include "incw/textedit.h"

namespace strsub {

// Splits the text at newlines and stores the lines under subscripts counted from 0, so two lines
// become elements 0 and 1. The result is the number stored. The return is 1 when the split gives
// no lines or a store fails.
int toarray(zemloInterp *interp, int argc, char **argv) {
    (void)argc;
    const char *name = argv[3];
    // A variable of this name is refused before anything is written, so new elements don't mix
    // with an older value.
    if (zemloGetVar(interp, name, -1))
        return zemloReportError(interp, "%s %s: Array '%s' exists at level %i in %s\r\n", argv[0], argv[1], name,
                                strcmd::level(interp), strcmd::proc(interp));
    char **lines = nullptr;
    int n = split_on_str(argv[2], &lines, "\n", 1);
    int stored = 0;
    while (stored < n) {
        char sub[24];
        snprintf(sub, sizeof sub, "%i", stored);
        const char *line = lines[stored] ? lines[stored] : "";
        // A failure ends the loop with stored below n; the elements already set stay, and the
        // result tells how many there are.
        if (zemloSetArrayElement(interp, name, sub, line, 0, 0, 0) != 0) break;
        stored++;
    }
    argv_free(&lines, n);
    strcmd::set_result_long(interp, stored);
    return (n > 0 && stored == n) ? 0 : 1;
}

int replace(zemloInterp *interp, int argc, char **argv) {
    bool escapes = true;
    if (argc > 5) {
        // Options are looked for only past five words, so a plain five-word call may have
        // "-noescape" as one of its texts.
        for (int i = 2; i < argc; i++) {
            if (strcmp(argv[i], "-noescape") == 0) escapes = false;
            if (strcmp(argv[i], "-glob") == 0)
                return zemloReportError(interp, "%s %s: %s not implemented\r\n", argv[0], argv[1], argv[argc - 1]);
        }
    }
    // Work on copies: unescaping rewrites its argument in place, and replaces_all_dynamic may put
    // another block in text. The words in argv stay as they were.
    char *find = zemlo_strdup(argv[3]);
    char *repl = zemlo_strdup(argv[4]);
    char *text = zemlo_strdup(argv[2]);
    if (find && repl && text) {
        if (escapes) {
            zemloUnescapeCrLfTab(find);
            zemloUnescapeCrLfTab(repl);
        }
        replaces_all_dynamic(&text, find, repl);
    }
    zemloSetResult(interp, text ? text : "", 0);
    free(find);
    free(repl);
    free(text);
    return 0;
}

// "end" names the last character; other words are read by atol.
int range(zemloInterp *interp, int argc, char **argv) {
    (void)argc;
    long len = static_cast<long>(strcmd::word_length(interp, argv, 2));
    // Positions count from 0 and both ends are kept: "hello" with 1 and 3 gives 3 - 1 + 1 = 3
    // bytes, "ell".
    long first = crt_atol(argv[3]);
    if (first < 0)
        return zemloReportError(interp, "%s: Invalid argument '%s' at level %i in %s\r\n", argv[0], argv[3],
                                strcmd::level(interp), strcmd::proc(interp));
    long last;
    if ((argv[4][0] | 0x20) == 'e' && zemlo_stricmp(argv[4], "end") == 0) {
        // For an empty text this is -1, which is below first, so the result is empty.
        last = len - 1;
    } else {
        last = crt_atol(argv[4]);
        if (last < 0)
            return zemloReportError(interp, "%s: Invalid argument '%s' at level %i in %s\r\n", argv[0], argv[4],
                                    strcmd::level(interp), strcmd::proc(interp));
    }
    // An end past the text is cut back to the last byte and is no error, unlike a negative one.
    if (last > len - 1) last = len - 1;
    if (last < first || first >= len) return strcmd::set_result_bytes(interp, "", 0);
    return strcmd::set_result_bytes(interp, argv[2] + first, static_cast<size_t>(last - first + 1));
}

}  // namespace strsub
