// fmod, fib, the truth-value family (bool, true, false, sbool), fpart,
// fraction and integral.
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "commands/lists_util.h"
#include "commands/numeric.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "incw/crt_numbers.h"
#include "incw/numhelpers.h"
#include "incw/numtext.h"

namespace {

// "%.<places>f", with infinities and NaNs written as the Windows runtime
// writes them, as every other real result is.
void set_real(zemloInterp *interp, int places, double v) {
    char field[ZEMLO_NUMERIC_FIELD + 1];
    format_real(field, sizeof field, v, places);
    zemloSetResult(interp, field, 0);
}

// Drops one leading "::" so a command called by its qualified name still matches. The second
// character is read only when the first is a colon, so an empty name is fine.
const char *bare(const char *name) { return (name[0] == ':' && name[1] == ':') ? name + 2 : name; }

}  // namespace

int zemloCommandFmod(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    double x = crt_atof(argv[1]), y = crt_atof(argv[2]);
    // Negative operands are raised to 0 before the zero test. So -7 and 3 give a remainder of 0,
    // and a negative divisor is reported as a division by zero.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (y == 0) {
        zemloReportError(interp, "%s: Division by zero at level %i in %s\r\n", argv[0], listcmd::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    set_real(interp, 6, fmod(x, y));
    return 0;
}

// F(93) is the last Fibonacci number below 2^64 but it is beyond the signed
// 64-bit range the result is printed in, so 93 overflows as well.
int zemloCommandFib(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandFib", [&] {
        int32_t n = crt_atoi(argv[1]);
        // The range check comes before the computation, so a number that does not fit is reported
        // and not printed wrapped. Index 92 is the highest one accepted.
        if (n >= 93) {
            zemloReportError(interp, "%s: %li Overflow at level %i in %s\r\n", argv[0], static_cast<long>(n),
                             listcmd::level(interp), zemloProcName(interp));
            return 1;
        }
        char buf[ZEMLO_NUMERIC_FIELD + 1];
        snprintf(buf, sizeof buf, "%" PRId64, static_cast<int64_t>(fib_iterative(n < 0 ? 0 : n)));
        zemloSetResult(interp, buf, 0);
        return 0;
    });
}

// One handler answers for several command names and tells them apart by argv[0]. sbool is split
// off first because it needs an argument and writes true as -1.
int zemloCommandBool(zemloInterp *interp, int argc, char **argv, void *) {
    const char *name = bare(argv[0]);
    if (zemlo_stricmp(name, "sbool") == 0) {
        if (argc < 2) return zemloArityError(interp, argc, argv);
        zemloSetResult(interp, crt_atoi(argv[1]) ? "-1" : "0", 0);
        return 0;
    }
    // Without an argument the command's own name is the word, so calling it as true gives 1 and as
    // false gives 0. With an argument the name no longer matters: the word TRUE gives 1, while the
    // number 5 gives the text true.
    const char *word = argc > 1 ? argv[1] : name;
    const char *result;
    if (zemlo_stricmp(word, "true") == 0)
        result = "1";
    else if (zemlo_stricmp(word, "false") == 0)
        result = "0";
    else if (argc < 2)
        result = "false";
    else
        result = crt_atoi(argv[1]) ? "true" : "false";
    zemloSetResult(interp, result, 0);
    return 0;
}

int zemloCommandFPart(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandFPart", [&] {
        int precision = argc > 2 ? crt_atoi(argv[2]) : 10;
        if (precision < 1) precision = 1;
        // Anything above 9 becomes 10, the same as the default, so 9 stays 9 and 12 turns into 10.
        if (precision > 9) precision = 10;
        double whole;
        double frac = modf(crt_atof(argv[1]), &whole);
        char buf[ZEMLO_NUMERIC_FIELD + 1];
        format_real(buf, sizeof buf, frac, precision);
        // Strips the sign, the leading zeros and the point, in that order, so only the digits
        // remain. -3.25 with precision 2 is formatted as -0.25 and ends as 25. Zeros after the
        // point survive, so 1.05 gives 05. A fraction that rounds up, such as 0.999 at precision
        // 2, stays 1.00.
        const char *p = buf;
        while (*p == '-') p++;
        while (*p == '0') p++;
        while (*p == '.') p++;
        zemloSetResult(interp, p, 0);
        return 0;
    });
}

int zemloCommandFraction(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    double whole;
    // modf cuts toward zero and gives both parts the sign of the input: -2.75 splits into -2 and
    // -0.75. The name the command was called by decides which part is printed.
    double frac = modf(crt_atof(argv[1]), &whole);
    if (zemlo_stricmp(bare(argv[0]), "integral") == 0)
        set_real(interp, 0, whole);
    else
        set_real(interp, 15, frac);
    return 0;
}
