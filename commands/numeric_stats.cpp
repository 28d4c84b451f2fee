// mode, median, mean, inrange, all and any.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/lists_util.h"
#include "commands/numeric.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"
#include "incw/numhelpers.h"
#include "incw/numtext.h"

namespace {

// Computes statistics and truth tests over the argument words and leaves the answer as the
// interpreter's text result. Mode compares the words as text, while the other commands parse them
// as numbers first. The handlers check argc before touching argv, so the arithmetic below can
// count on at least one value. They return 0 on success and nonzero on failure, and nothing is
// carried over from one call to the next.
void set_field(zemloInterp *interp, const char *text) {
    char field[ZEMLO_NUMERIC_FIELD + 1];
    snprintf(field, sizeof field, "%s", text);
    zemloSetResult(interp, field, 0);
}

// "%.<places>f", with infinities and NaNs written as the Windows runtime
// writes them, as every other real result is.
void set_real(zemloInterp *interp, int places, double v) {
    char field[ZEMLO_NUMERIC_FIELD + 1];
    format_real(field, sizeof field, v, places);
    zemloSetResult(interp, field, 0);
}

}  // namespace

int zemloCommandMode(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        std::unordered_map<std::string, int> counts;
        for (int i = 1; i < argc; i++) counts[argv[i]]++;
        const char *best = nullptr;
        // Starting at 1 means a word must occur at least twice to win. The strict comparison below
        // keeps the earliest word on a tie, so "a b b a" gives a.
        int best_count = 1;
        for (int i = 1; i < argc; i++) {
            int c = counts[argv[i]];
            if (c > best_count) {
                best = argv[i];
                best_count = c;
            }
        }
        if (!best) {
            zemloReportError(interp, "%s: Series has no mode at level %i in %s\r\n", argv[0],
                             listcmd::level(interp), zemloProcName(interp));
            return 1;
        }
        set_field(interp, best);
        return 0;
    });
}

int zemloCommandMedian(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    try {
        std::vector<double> values;
        for (int i = 1; i < argc; i++) values.push_back(crt_atof(argv[i]));
        // Once sorted, the middle sits at index (n + 1) / 2 - 1. For 9 1 5 3 the order is 1 3 5 9
        // and index 1 gives 3. The arity check rules out an empty list, so the index cannot go
        // below 0.
        std::sort(values.begin(), values.end());
        // The lower middle value for an even count: no averaging.
        set_real(interp, 15, values[(values.size() + 1) / 2 - 1]);
        return 0;
    } catch (const std::bad_alloc &) {
        // Running out of memory leaves "0" as the result but still returns 1, so callers must look
        // at the return code.
        zemloSetResult(interp, "0", 0);
        return 1;
    }
}

int zemloCommandMean(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    double sum = 0;
    for (int i = 1; i < argc; i++) sum += crt_atof(argv[i]);
    set_real(interp, 15, sum / (argc - 1));
    return 0;
}

int zemloCommandInRange(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int64_t value = crt_atoi64(argv[1]);
    int32_t target = crt_atoi(argv[2]);
    double percent = argc > 3 ? crt_atof(argv[3]) : 10.0;
    if (percent < 0) percent = 0;
    // A tolerance too large for 64 bits truncates to the most negative
    // value, as the processor's conversion does; its size is then 2^63.
    int64_t tol = x86_double_to_i64(percent * 0.01 * target);
    // Both bounds are computed in 128 bits, because negating the lowest 64-bit value or adding it
    // to target would overflow. With target 100 and the default 10 percent, size is 10 and 90 to
    // 110 count as inside, ends included. A negative target makes tol negative, hence the change
    // of sign.
    __int128 size = tol < 0 ? -static_cast<__int128>(tol) : tol;
    __int128 v = value;
    bool inside = v >= target - size && v <= target + size;
    zemloSetResult(interp, inside ? "1" : "0", 0);
    return 0;
}

namespace {

// Counts the arguments that read as nonzero. For 2 0 1 the count is 2 of 3, so all answers 0 and
// any answers 1.
int truth_count(int argc, char **argv) {
    int n = 0;
    for (int i = 1; i < argc; i++)
        if (crt_atoi(argv[i]) != 0) n++;
    return n;
}

}  // namespace

int zemloCommandAll(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloSetResult(interp, truth_count(argc, argv) == argc - 1 ? "1" : "0", 0);
    return 0;
}

int zemloCommandAny(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloSetResult(interp, truth_count(argc, argv) > 0 ? "1" : "0", 0);
    return 0;
}
