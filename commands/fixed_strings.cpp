// setl, setr, setc and mid: text written over part of a variable's value in
// place. The value never grows or shrinks, so every write stays inside it.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/fixed_strings.h"
#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"

namespace {

// Writes text over part of a variable's value without changing its length. Each command gets the
// variable from target, which reports a missing or constant one, then works out an offset and a
// count that fit the value and passes them to overwrite. That helper alone changes bytes, so the
// bounds must be settled before it is called. The result is usually a character count, though not
// always the count written. Without an interpreter or call frame the level in reports is 0.
int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

void set_result_long(zemloInterp *interp, long n) {
    char buf[32];
    snprintf(buf, sizeof buf, "%li", n);
    zemloSetResult(interp, buf, 0);
}

// The variable to write, or NULL after the not-found or constant report.
zemloVar *target(zemloInterp *interp, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v)
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], argv[1], level(interp),
                         zemloProcName(interp));
    else if (varcmd::refuse_const(interp, argv[0], argv[1], v))
        return nullptr;
    return v;
}

size_t value_length(const zemloVar *v) { return zemloVarText(v) ? strlen(zemloVarText(v)) : 0; }

// Copies n bytes of text to offset at of the value; the caller keeps at + n
// within the value's length. The variables it is linked to follow.
void overwrite(zemloVar *v, size_t at, const char *text, size_t n) {
    // Writing nothing leaves the changed mark and the linked variables alone.
    if (n == 0) return;
    memcpy(zemloVarWritableText(v) + at, text, n);
    v->changed = 1;
    zemloVarTextEdited(v);
    // Comes last, after the new text is in place, so the links pass on the finished value.
    zemloPropagateLinks(v);
}

}  // namespace

int zemloCommandSetl(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *v = target(interp, argv);
    if (!v) return 1;
    size_t len = value_length(v), n = strlen(argv[2]);
    if (len == 0)
        return zemloReportError(interp, "%s: Target string is empty at level %i in %s\r\n", argv[0], level(interp),
                                zemloProcName(interp));
    // The text is cut to the value but the result keeps its full length: over "abcde", "xy" gives
    // "xycde" and 2, while "1234567" gives "12345" and 7.
    overwrite(v, 0, argv[2], n < len ? n : len);
    set_result_long(interp, static_cast<long>(n));
    return 0;
}

int zemloCommandSetr(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *v = target(interp, argv);
    if (!v) return 1;
    size_t len = value_length(v), n = strlen(argv[2]);
    // Text that fits is aligned to the right end: "xy" over "abcde" starts at 3 and gives "abcxy".
    // Longer text loses its tail, and the result is then the value's length.
    if (n <= len) {
        overwrite(v, len - n, argv[2], n);
    } else {
        overwrite(v, 0, argv[2], len);
        n = len;
    }
    set_result_long(interp, static_cast<long>(n));
    return 0;
}

int zemloCommandSetc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *v = target(interp, argv);
    if (!v) return 1;
    long width = argc > 3 ? crt_atol(argv[3]) : 0;
    size_t len = value_length(v), tlen = strlen(argv[2]);
    if (len == 0) {
        set_result_long(interp, 0);
        return 0;
    }
    // The count is the smallest of text length, width and value length; a width of 0 or less sets
    // no limit.
    size_t n = tlen;
    if (width > 0 && static_cast<size_t>(width) < n) n = static_cast<size_t>(width);
    if (len < n) n = len;
    // Rounds down, so an odd gap leaves the extra character on the right: length 5 and count 2
    // give offset 1, and "abcde" becomes "axyde". As n is at most len, the offset is never
    // negative.
    size_t at = static_cast<size_t>(floor(static_cast<double>(len) / 2 - static_cast<double>(n) / 2));
    overwrite(v, at, argv[2], n);
    // Reports the text length limited by width but not by the value: five characters over a value
    // of three give 5.
    long shown = static_cast<long>(tlen);
    if (width > 0 && width < shown) shown = width;
    set_result_long(interp, shown);
    return 0;
}

int zemloCommandMid(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    zemloVar *v = target(interp, argv);
    if (!v) return 1;
    if (v->type != ZEMLO_VT_AUTO)
        return zemloReportError(interp, "%s: Can't assign to variable %s of type %s at level %i in %s\r\n", argv[0],
                                argv[1], zemloTypeName(v->type), level(interp), zemloProcName(interp));
    long pos = crt_atol(argv[3]);
    // Positions count from 1, and smaller ones are raised to 1. An empty value therefore always
    // ends in the bounds error.
    if (pos < 1) pos = 1;
    long len = static_cast<long>(value_length(v));
    if (pos > len)
        return zemloReportError(interp, "%s: Bounds error. Insert position %li in string length %li at level %i in %s\r\n",
                                argv[0], pos, len, level(interp), zemloProcName(interp));
    long tlen = static_cast<long>(strlen(argv[2]));
    long n = argc > 4 ? crt_atol(argv[4]) : tlen;
    if (n > tlen) n = tlen;
    // Cuts the count to what is left from pos: "XYZ" at 5 in "abcdef" writes 2 characters and
    // gives "abcdXY".
    if (n > len - (pos - 1)) n = len - (pos - 1);
    // A count of 0 or less succeeds without touching the value or setting a result.
    if (n <= 0) return 0;
    overwrite(v, static_cast<size_t>(pos - 1), argv[2], static_cast<size_t>(n));
    set_result_long(interp, n);
    return 0;
}
