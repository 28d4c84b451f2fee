// Arithmetic, logic, relational and compound-assignment operator commands.
#include "engine/ops_arith.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "engine/errors.h"
#include "engine/ops_operand.h"
#include "engine/value_limits.h"
#include "engine/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numhelpers.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"

namespace {

// The operator as called; a leading "::" (root-frame call) is not part of it.
const char *op_name(char **argv)
{
    const char *n = argv[0] ? argv[0] : "";
    return (n[0] == ':' && n[1] == ':') ? n + 2 : n;
}

uint64_t low_bits_mask(int width)
{
    // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined. Width 8 gives
    // 256 - 1 = 255.
    return width >= 64 ? ~(uint64_t)0 : (((uint64_t)1 << width) - 1);
}

// Reads the optional word after the two operands. A result of 0 means no narrowing: the word is
// absent or is something other than 8, 16 or 32.
int shift_width(int argc, char **argv)
{
    if (argc < 4) return 0;
    int w = crt_atoi(argv[3]);
    return (w == 8 || w == 16 || w == 32) ? w : 0;
}

int math_integer(zemloInterp *interp, int argc, char **argv)
{
    const char *op = op_name(argv);
    int64_t a = ops_read_prefixed(argv[1]);
    int64_t b = ops_read_prefixed(argv[2]);
    // Sums, differences and products are formed on these unsigned copies because signed overflow
    // is undefined. INT64_MAX + 1 therefore wraps to INT64_MIN.
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b;

    if (!strcmp(op, "+")) { ops_result_i64(interp, (int64_t)(ua + ub)); return 0; }
    if (!strcmp(op, "-")) { ops_result_i64(interp, (int64_t)(ua - ub)); return 0; }
    if (!strcmp(op, "*")) { ops_result_i64(interp, (int64_t)(ua * ub)); return 0; }
    if (!strcmp(op, "/") || !strcmp(op, "%")) {
        bool div = op[0] == '/';
        // A zero divisor must be caught before line-up with the quotient below, as both / and % by
        // zero are undefined. Division reports the operand texts through zemloReportError, the
        // remainder goes through zemloReportException.
        if (b == 0) {
            if (div) {
                zemloSetResult(interp, "0", 0);
                zemloReportError(interp, "Integer division by zero (%s / %s) at level %i in %s\r\n",
                                 argv[1], argv[2], ops_level(interp), zemloProcName(interp));
            } else {
                zemloReportException(argv[0], "Division by zero");
            }
            return 1;
        }
        // The remainder needs this test as well: a % b is undefined for this pair although its
        // mathematical value is 0.
        if (a == INT64_MIN && b == -1) {
            // The processor traps on this quotient; report it as the math fault it is.
            zemloReportException(argv[0], "Integer math error");
            return 1;
        }
        ops_result_i64(interp, div ? a / b : a % b);
        return 0;
    }
    if (!strcmp(op, "**")) {
        // The exponent is the low 32 bits of b taken as signed, so 4294967298 acts as 2. INT64_MIN
        // coming back is treated as the overflow signal.
        int64_t v = int64_pow(a, (int)(int32_t)(uint32_t)ub);
        if (v == INT64_MIN) {
            zemloReportException(argv[0], "** Math overflow");
            return 1;
        }
        ops_result_i64(interp, v);
        return 0;
    }
    if (!strcmp(op, "<<") || !strcmp(op, ">>")) {
        if (b < 0) {
            zemloReportException(argv[0], "Negative shift argument");
            return 1;
        }
        // Only the low 8 bits of the count are used: 257 shifts by 1, while 64 to 255 reach the
        // helpers unchanged, which accept them.
        unsigned count = (unsigned)(ub & 0xFF);
        int w = shift_width(argc, argv);
        uint64_t v;
        if (op[0] == '<') {
            // The operand is cut to w bits, shifted and cut again, so bits pushed past the width
            // are lost: 255 << 1 at width 8 is 510 & 255 = 254.
            if (w) v = count >= (unsigned)w ? 0 : ops_shl(ua & low_bits_mask(w), count) & low_bits_mask(w);
            else v = ops_shl(ua, count);
        } else {
            // With a width the shift keeps the sign of the whole 64-bit value and cuts afterwards:
            // -16 >> 2 at width 8 is -4, written as 252. Without one, zeros enter at the top, so
            // -1 >> 1 is 9223372036854775807.
            if (w) v = (uint64_t)ops_shr_arith(a, count) & low_bits_mask(w);
            else v = ops_shr_logical(ua, count);
        }
        // Shifts are the one case here written unsigned: 1 << 63 reads 9223372036854775808, not a
        // negative number.
        ops_result_u64(interp, v);
        return 0;
    }
    if (!strcmp(op, "&")) { ops_result_i64(interp, (int64_t)(ua & ub)); return 0; }
    if (!strcmp(op, "|")) { ops_result_i64(interp, (int64_t)(ua | ub)); return 0; }
    if (!strcmp(op, "^")) { ops_result_i64(interp, (int64_t)(ua ^ ub)); return 0; }
    if (!strcmp(op, "&&")) { ops_result_i64(interp, (a != 0 && b != 0) ? 1 : 0); return 0; }
    if (!strcmp(op, "||")) { ops_result_i64(interp, (a != 0 || b != 0) ? 1 : 0); return 0; }
    // A name that matched no branch answers 0 and still counts as success.
    ops_result_i64(interp, 0);
    return 0;
}

// Bitwise work in real mode reads both texts again as plain decimals.
double real_bitwise(const char *op, const char *ta, const char *tb)
{
    uint64_t a = (uint64_t)crt_atoi64(ta), b = (uint64_t)crt_atoi64(tb);
    // The first character alone decides, so "&&" and "||" are bitwise here too: 6.0 && 3 gives 2,
    // where the integer path would give 1.
    uint64_t v = op[0] == '&' ? (a & b) : op[0] == '|' ? (a | b) : (a ^ b);
    return (double)(int64_t)v;
}

// Like real_bitwise, this reads both texts again as decimal integers. The right shift keeps the
// sign, unlike the integer path without a width: "-8.0" >> "1" gives -4.
double real_shift(const char *op, const char *ta, const char *tb)
{
    int64_t a = crt_atoi64(ta);
    unsigned count = (unsigned)((uint64_t)crt_atoi64(tb) & 0xFF);
    if (op[0] == '<') return (double)(int64_t)ops_shl((uint64_t)a, count);
    return (double)ops_shr_arith(a, count);
}

// real_a: argv[1] is real-looking and va its value; likewise b.
int math_real(zemloInterp *interp, char **argv, bool real_a, double va, bool real_b, double vb)
{
    const char *op = op_name(argv);
    // An operand that is not real-looking still goes through its radix prefix before widening, so
    // 0x10 + 0.5 is 16.5.
    double a = real_a ? va : (double)ops_read_prefixed(argv[1]);
    double b = real_b ? vb : (double)ops_read_prefixed(argv[2]);
    double v = 0.0;

    if (!strcmp(op, "+")) v = a + b;
    else if (!strcmp(op, "-")) v = a - b;
    else if (!strcmp(op, "*")) {
        // When both factors are this large the product is formatted by the split_product routines
        // and returned at once, bypassing ops_result_real. Large negative factors do not qualify.
        if (a >= 2147483647.0 && b >= 2147483647.0) {
            split_product p;
            split_multiply(a, b, &p);
            char buf[64];
            zemloSetResult(interp, format_split_product(&p, buf, sizeof buf), 0);
            return 0;
        }
        v = a * b;
    } else if (!strcmp(op, "/")) {
        if (b == 0.0) {
            zemloSetResult(interp, "0", 0);
            zemloReportError(interp, "Float division by zero (%s / %s) at level %i in %s\r\n",
                             argv[1], argv[2], ops_level(interp), zemloProcName(interp));
            return 1;
        }
        v = a / b;
    } else if (!strcmp(op, "%")) {
        if (b == 0.0) {
            zemloReportException(argv[0], "Division by zero");
            return 1;
        }
        // The quotient is truncated toward zero, so the remainder takes the sign of a: -7.5 % 2
        // has quotient -3.75, cut to -3, and leaves -7.5 + 6 = -1.5.
        v = a - b * (double)ops_trunc_i32(a / b);
    } else if (!strcmp(op, "**")) v = pow(a, b);
    else if (op[0] == '&' || op[0] == '|' || op[0] == '^') v = real_bitwise(op, argv[1], argv[2]);
    else if (!strcmp(op, ">>") || !strcmp(op, "<<")) v = real_shift(op, argv[1], argv[2]);
    // An operator name that matched nothing arrives with v still 0.0 and is answered as a real
    // zero.
    ops_result_real(interp, v);
    return 0;
}

} // namespace

// One real-looking operand is enough to make the whole operation real. The values found while
// testing are handed to math_real, so it need not read those texts a second time.
int zemloCommandMath(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    double va = 0.0, vb = 0.0;
    const bool real_a = ops_real_value(argv[1], &va), real_b = ops_real_value(argv[2], &vb);
    const bool real = real_a || real_b;
    try {
        return real ? math_real(interp, argv, real_a, va, real_b, vb) : math_integer(interp, argc, argv);
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException(argv[0], real ? "Float math error" : "Integer math error");
        return 1;
    }
}

namespace {

// Callers start at word 3, past the operands, so an operand that happens to spell the option is
// not mistaken for it. Null words are skipped.
bool has_word_after(int argc, char **argv, int first, const char *word)
{
    for (int i = first; i < argc; i++)
        if (argv[i] && !strcmp(argv[i], word)) return true;
    return false;
}

// Looks at the sign of cmp alone, because strcmp may return any magnitude. An unknown operator
// name never holds.
bool relation_holds(const char *op, int cmp)
{
    if (!strcmp(op, "==")) return cmp == 0;
    if (!strcmp(op, "!=")) return cmp != 0;
    if (!strcmp(op, "<")) return cmp < 0;
    if (!strcmp(op, "<=")) return cmp <= 0;
    if (!strcmp(op, ">")) return cmp > 0;
    if (!strcmp(op, ">=")) return cmp >= 0;
    return false;
}

// Compares instead of subtracting, since a difference such as INT64_MAX - (-1) would overflow.
template <typename T> int three_way(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

const char *empty_braces_as_empty(const char *t)
{
    // Null becomes "" as well, which keeps the later strcmp and number readers off a null pointer.
    return (!t || !strcmp(t, "{}")) ? "" : t;
}

} // namespace

int zemloCommandRelational(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *a = empty_braces_as_empty(argv[1]);
    const char *b = empty_braces_as_empty(argv[2]);
    bool is_unsigned = has_word_after(argc, argv, 3, "-unsigned");
    int ca = classify_number(a), cb = classify_number(b);
    int cmp;
    // One operand that is no number turns the whole comparison into a byte-wise one: 10 < abc
    // holds because '1' sorts before 'a'.
    if (ca == 0 || cb == 0) {
        cmp = strcmp(a, b);
    } else if (ca == 2 || cb == 2) {
        // An integer compared with a real is widened to double and may round: 9007199254740993
        // equals 9007199254740992.0 here.
        double da = ca == 2 ? crt_atof(a) : (double)ops_read_prefixed(a);
        double db = cb == 2 ? crt_atof(b) : (double)ops_read_prefixed(b);
        cmp = three_way(da, db);
    } else if (is_unsigned) {
        // The option matters in this branch alone, not for texts or reals. With it, -1 reads as
        // 18446744073709551615 and is greater than 1.
        cmp = three_way((uint64_t)ops_read_prefixed(a), (uint64_t)ops_read_prefixed(b));
    } else {
        cmp = three_way(ops_read_prefixed(a), ops_read_prefixed(b));
    }
    zemloSetResult(interp, relation_holds(op_name(argv), cmp) ? "1" : "0", 0);
    return 0;
}

namespace {

// Computes the compound assignment into text; returns 0 or the failure code.
int combi_compute(zemloInterp *interp, char **argv, const char *left, bool is_unsigned, char *out,
                  size_t outsz)
{
    const char *op = op_name(argv);
    const char *right = argv[2] ? argv[2] : "";
    // Either operand being real-looking selects real arithmetic for both. In either mode the texts
    // are read as plain decimals, without radix prefixes.
    if (ops_real_looking(left) || ops_real_looking(right)) {
        double a = crt_atof(left), b = crt_atof(right), v;
        if (!strcmp(op, "+=")) v = a + b;
        else if (!strcmp(op, "-=")) v = a - b;
        else if (!strcmp(op, "*=")) v = a * b;
        else if (!strcmp(op, "/=")) {
            if (b == 0.0) {
                zemloReportError(interp, "%s: Division by zero at level %i in %s\r\n", argv[0],
                                 ops_level(interp), zemloProcName(interp));
                return 1;
            }
            v = a / b;
        } else {
            // The bitwise assignments have no real form, so they end here and fail instead of
            // cutting their operands to integers.
            zemloReportError(interp, "%s: Unhandled float operator at level %i in %s\r\n", argv[0],
                             ops_level(interp), zemloProcName(interp));
            return 1;
        }
        format_real(out, outsz, v, 15);
        return 0;
    }
    int64_t a = crt_atoi64(left), b = crt_atoi64(right);
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b, v = 0;
    if (!strcmp(op, "+=")) v = ua + ub;
    else if (!strcmp(op, "-=")) v = ua - ub;
    else if (!strcmp(op, "*=")) v = ua * ub;
    else if (!strcmp(op, "/=")) {
        if (b == 0) {
            zemloReportError(interp, "%s: Division by zero at level %i in %s\r\n", argv[0],
                             ops_level(interp), zemloProcName(interp));
            return 1;
        }
        // Unsigned division cannot overflow, so the INT64_MIN by -1 test is needed only for the
        // signed quotient.
        if (is_unsigned) v = ua / ub;
        else if (a == INT64_MIN && b == -1) {
            zemloReportException("zemloCommandCombiMath", argv[0]);
            return 1;
        } else v = (uint64_t)(a / b);
    } else if (!strcmp(op, "&=")) v = ua & ub;
    else if (!strcmp(op, "|=")) v = ua | ub;
    else if (!strcmp(op, "^=")) v = ua ^ ub;
    // Apart from division, the option changes only how the same 64 bits are written: 0 -= 1 gives
    // 18446744073709551615 with it and -1 without.
    if (is_unsigned) snprintf(out, outsz, "%" PRIu64, v);
    else snprintf(out, outsz, "%" PRId64, (int64_t)v);
    return 0;
}

} // namespace

int zemloCommandCombiMath(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    try {
        bool is_unsigned = has_word_after(argc, argv, 3, "-unsigned");
        zemloVar *var = zemloGetVar(interp, argv[1], -1);
        if (zemloRefuseConst(interp, argv[0], argv[1], var)) return 1;
        // Without a variable the word itself is the left operand and nothing is stored, so += 5 3
        // just answers 8. A variable with no value or an empty one counts as 0.
        const char *left = argv[1];
        if (var) left = (var->val && var->val[0]) ? var->val : "0";
        char text[400];
        int rc = combi_compute(interp, argv, left, is_unsigned, text, sizeof text);
        // Failure returns before the variable is touched, so its old value survives a division by
        // zero.
        if (rc) return rc;
        if (var) {
            // left may point into var->val, so the answer must already be complete in text before
            // this buffer is freed. zemloValueReplaced is called while the old value still exists.
            zemloValueReplaced(var);
            heapstr_free(&var->val);
            heapstr_append(&var->val, text, -1);
            // The new text is a new buffer: a byte length kept from the old one could run past it.
            if (var->type == ZEMLO_VT_AUTO && !var->is_pointer)
                var->length = static_cast<int32_t>(strlen(var->val ? var->val : ""));
            // The links are propagated last, once the value, its length and this flag all hold the
            // new state.
            var->changed = 1;
            zemloPropagateLinks(var);
        }
        zemloSetResult(interp, text, 0);
        return 0;
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandCombiMath", argv[0]);
        return 1;
    }
}

int zemloCommandCeil(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Rounds toward positive infinity and answers with an integer text: 2.1 gives 3 and -2.1 gives
    // -2.
    ops_result_i64(interp, x86_double_to_i64(ceil(crt_atof(argv[1]))));
    return 0;
}

int zemloCommandAtof(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    ops_result_real(interp, crt_atof(argv[1]));
    return 0;
}

int zemloCommandFtoa(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // A finite value needs at most 23 characters: sign, digit, point, 15 decimals and an exponent
    // such as e+308.
    char buf[64];
    const double v = crt_atof(argv[1]);
    // Not finite: the same text as every other real result, as format %e gives.
    if (isfinite(v)) snprintf(buf, sizeof buf, "%.15e", v);
    else format_real(buf, sizeof buf, v, 15);
    zemloSetResult(interp, buf, 0);
    return 0;
}

int zemloCommandMinMax(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Any name other than "min" selects the maximum.
    bool want_min = !strcmp(op_name(argv), "min");
    int64_t best = crt_atoi64(argv[1]);
    for (int i = 2; i < argc; i++) {
        int64_t v;
        // A nonzero return means an unreadable '&' text such as "&z1". It ends the scan with an
        // error before any result is written.
        if (zemloGetWideInt(interp, argv[i], &v)) {
            zemloReportError(interp, "%s: Unknown type %s at level %i in %s\r\n", argv[0], argv[i],
                             ops_level(interp), zemloProcName(interp));
            return 1;
        }
        if (want_min ? v < best : v > best) best = v;
    }
    ops_result_i64(interp, best);
    return 0;
}

int zemloGetWideInt(zemloInterp *, const char *text, int64_t *out)
{
    *out = 0;
    // A null text counts as a successful read of 0, so callers cannot tell it from "0" by the
    // return code.
    if (!text) return 0;
    if (text[0] == '&') {
        char l = text[1];
        if (l != 'h' && l != 'H' && l != 'b' && l != 'B') return 1;
    }
    *out = ops_read_prefixed(text);
    return 0;
}

namespace {

// p must be in lower case, since only t is folded. A text shorter than p stops at its terminator,
// which matches no character of p, so nothing beyond it is read.
bool has_prefix_nocase(const char *t, const char *p)
{
    for (; *p; p++, t++)
        if (ascii_tolower((unsigned char)*t) != *p) return false;
    return true;
}

// The first matching class wins. Prefixed forms skip two characters only after the prefix has
// matched, which keeps t + 2 inside the text.
const char *value_class(const char *t)
{
    if (!t[0]) return "empty";
    if (is_real_with_point(t)) return "float";
    if ((has_prefix_nocase(t, "0x") || has_prefix_nocase(t, "&h")) && is_hex_digits(t + 2)) return "hexint";
    if ((has_prefix_nocase(t, "0b") || has_prefix_nocase(t, "&b")) && is_binary_digits(t + 2)) return "binary";
    if (has_prefix_nocase(t, "0o") && is_octal_digits(t + 2)) return "octal";
    if (is_integer(t)) {
        int64_t v = crt_atoi64(t);
        // Splits integers by whether they fit in 32 signed bits: 2147483647 is "integer",
        // 2147483648 is "int64".
        return (v >= INT32_MIN && v <= INT32_MAX) ? "integer" : "int64";
    }
    size_t n = strlen(t);
    // Empty texts have already returned, so n is at least 1 and t[n - 1] exists. A lone "{" is not
    // a list, as the same character would have to be "}" too.
    if (t[0] == '{' && t[n - 1] == '}') return "list";
    if (is_exponent_number(t)) return "sci";
    return "string";
}

} // namespace

int zemloValueTypeName(const char *text, char *buffer, int size)
{
    // A refused call leaves the buffer unwritten, so its content is meaningful only after a return
    // of 1.
    if (!text || !buffer || size < 256) return 0;
    strcpy_max(buffer, value_class(text), size - 1);
    return 1;
}
