// Splitting a text into the elements of an array (chartok, strtok) or into
// a list (strsplit).
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/string_search.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/variables.h"
#include "incw/strarray.h"

using namespace strcmd;

// Stores the pieces under the subscripts 0, 1, ... and frees them; stops at
// the first store that fails. Returns the number stored.
static long store_pieces(zemloInterp *interp, const char *array, char **pieces, int count) {
    // The count rises only after a successful store, so when the loop breaks off it equals the
    // subscript that failed.
    long stored = 0;
    for (int i = 0; i < count; i++) {
        char sub[24];
        snprintf(sub, sizeof sub, "%i", i);
        if (zemloSetArrayElement(interp, array, sub, pieces[i] ? pieces[i] : "", 0, 0, 0) != 0) break;
        stored++;
    }
    // Every piece is released here, including those left unstored after a break. The callers' own
    // pointer is stale after this call and must not be used again.
    argv_free(&pieces, count);
    return stored;
}

// A store that fails shows as a smaller count in the result, not as code 1. -nocase counts only as
// the fifth word.
int zemloCommandChartok(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    int nocase = argc > 4 && strcmp(argv[4], "-nocase") == 0;
    char **pieces = nullptr;
    int n = split_on_chars(argv[1], &pieces, argv[2], nocase);
    return set_result_long(interp, store_pieces(interp, argv[3], pieces, n));
}

// argv[2] is matched as one whole separator, where chartok treats it as a set of characters.
int zemloCommandStrtok(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    char **pieces = nullptr;
    int n = (argc > 4 && strcmp(argv[4], "-nocase") == 0) ? split_on_str_nocase(argv[1], &pieces, argv[2])
                                                           : split_on_str(argv[1], &pieces, argv[2], 0);
    return set_result_long(interp, store_pieces(interp, argv[3], pieces, n));
}

int zemloCommandStrsplit(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    if (argc > 3) {
        // The constant is refused before the split, so this return has no pieces to free.
        zemloVar *target = zemloGetVar(interp, argv[3], -1);
        if (target && target->is_constant) return const_refused(interp, argv[0], argv[3]);
    }
    // The default separator is this four-character text, not a set.
    const char *sep = argc > 2 ? argv[2] : "{}\" ";
    char **pieces = nullptr;
    int n = split_on_str(argv[1], &pieces, sep, 0);
    // With no pieces the code is 1, and neither the variable nor the result is set.
    if (n <= 0) return 1;
    std::string list;
    for (int i = 0; i < n; i++) {
        const char *p = pieces[i] ? pieces[i] : "";
        if (i) list += ' ';
        // Only a piece holding a space gets braces: the pieces "a b" and "c" become the list "{a
        // b} c".
        if (strchr(p, ' '))
            ((list += '{') += p) += '}';
        else
            list += p;
    }
    // The list holds copies by now, so the pieces can go before set_var, whose failure returns
    // early.
    argv_free(&pieces, n);
    if (argc > 3 && set_var(interp, argv[3], list.c_str()) != 0) return 1;
    return set_result(interp, list);
}
