// srand, rnd, rndseq and rnd64. Every draw comes from the Mersenne Twister;
// srand seeds only the C runtime generator (the cipher's key stream).
#include <inttypes.h>
#include <stdio.h>

#include "commands/lists_util.h"
#include "commands/numeric.h"
#include "engine/core/errors.h"
#include "engine/numbers/ops_arith.h"
#include "incw/crt_numbers.h"
#include "incw/random.h"

namespace {

int64_t g_rndseq_previous = 0;

void set_i64(zemloInterp *interp, int64_t v) {
    char buf[ZEMLO_NUMERIC_FIELD + 1];
    snprintf(buf, sizeof buf, "%" PRId64, v);
    zemloSetResult(interp, buf, 0);
}

// Reads both bounds; 1 after reporting a text the reader refuses.
int read_bounds(zemloInterp *interp, char **argv, int64_t *lo, int64_t *hi) {
    int64_t *out[2] = {lo, hi};
    for (int i = 0; i < 2; i++) {
        if (zemloGetWideInt(interp, argv[i + 1], out[i])) {
            zemloReportError(interp, "%s: Unknown type %s at level %i in %s\r\n", argv[0], argv[i + 1],
                             listcmd::level(interp), zemloProcName(interp));
            return 1;
        }
    }
    return 0;
}

// The low 32 bits as a signed value, made non-negative. The one value
// without a positive counterpart stays at the top of the range.
int32_t low_word_magnitude(int64_t v) {
    int32_t w = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    if (w == INT32_MIN) return INT32_MAX;
    return w < 0 ? -w : w;
}

int64_t magnitude64(int64_t v) {
    if (v == INT64_MIN) return INT64_MAX;
    return v < 0 ? -v : v;
}

}  // namespace

int zemloCommandSrand(zemloInterp *, int argc, char **argv, void *) {
    int32_t seed = argc > 1 ? crt_atoi(argv[1]) : 0;
    rand_seed(static_cast<unsigned>(seed));
    return 0;
}

int zemloCommandRnd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return zemloArityError(interp, argc, argv);
    int64_t lo = 0, hi = 0;
    if (read_bounds(interp, argv, &lo, &hi)) return 1;
    set_i64(interp, mt_rand_range(low_word_magnitude(lo), low_word_magnitude(hi)));
    return 0;
}

int zemloCommandRndSeq(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return zemloArityError(interp, argc, argv);
    int32_t bound[2];
    for (int i = 0; i < 2; i++) {
        bound[i] = crt_atoi(argv[i + 1]);
        if (bound[i] < 0 || bound[i] >= INT32_MAX) bound[i] = INT32_MAX;
    }
    int64_t pick = mt_rand_range(bound[0], bound[1]);
    for (int redraws = 0; pick == g_rndseq_previous && redraws < 1000; redraws++)
        pick = mt_rand_range(bound[0], bound[1]);
    g_rndseq_previous = pick;
    set_i64(interp, pick);
    return 0;
}

int zemloCommandRnd64(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return zemloArityError(interp, argc, argv);
    int64_t lo = 0, hi = 0;
    if (read_bounds(interp, argv, &lo, &hi)) return 1;
    lo = magnitude64(lo);
    hi = magnitude64(hi);
    if (hi < lo) {
        int64_t t = lo;
        lo = hi;
        hi = t;
    }
    if (hi < (INT64_C(1) << 31)) {
        set_i64(interp, mt_rand_range(static_cast<int>(lo), static_cast<int>(hi)));
        return 0;
    }
    auto low_of = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); };
    auto high_of = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32)); };
    int low_word = mt_rand_range(low_of(lo), high_of(lo));
    int high_word = mt_rand_range(low_of(hi), high_of(hi));
    // The low word is sign-extended before it is combined, so one of 2^31 or
    // more sets every high bit.
    uint64_t combined = (static_cast<uint64_t>(static_cast<uint32_t>(high_word)) << 32) |
                        static_cast<uint64_t>(static_cast<int64_t>(low_word));
    set_i64(interp, static_cast<int64_t>(combined));
    return 0;
}
