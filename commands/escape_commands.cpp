// escape, unescape and subst: the engine's escaping, backslash decoding and
// substitution as commands.
#include "commands/escape_commands.h"

#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/eval/subst.h"

// Wraps three text transformations as commands that check the argument count, transform one text
// and set it as the result. A NULL from a helper becomes an empty result, and the heap text is
// freed after the result is set.
int zemloCommandEscape(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char *e = zemloEscape(argv[1]);
    zemloSetResult(interp, e ? e : "", 0);
    free(e);
    return 0;
}

int zemloCommandUnescape(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    // The decoder writes into its argument, so it works on a copy and leaves the caller's word
    // intact.
    char *copy = zemlo_strdup(argv[1]);
    zemloSetResult(interp, copy ? zemloUnescapeCrLfTab(copy) : "", 0);
    free(copy);
    return 0;
}

int zemloCommandSubst(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int vars = 1, cmds = 1, backslashes = 1;
    const char *text = nullptr;
    // Options count in any position, even after the text. The first other word is the text and
    // later ones are ignored: "-nocommands abc def" substitutes abc with cmds 0.
    for (int i = 1; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (strcmp(w, "-nobackslashes") == 0)
            backslashes = 0;
        else if (strcmp(w, "-nocommands") == 0)
            cmds = 0;
        else if (strcmp(w, "-novariables") == 0)
            vars = 0;
        else if (!text)
            text = w;
    }
    if (!text) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    char *r = zemloSubst(interp, text, vars, cmds, backslashes);
    zemloSetResult(interp, r ? r : "", 0);
    free(r);
    return 0;
}
