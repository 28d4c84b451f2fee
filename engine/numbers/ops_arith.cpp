// Arithmetic, logic, relational and compound-assignment operator commands.
#include "engine/numbers/ops_arith.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/value_limits.h"
#include "engine/numbers/ops_numbers.h"
#include "engine/numbers/ops_operand.h"
#include "engine/vars/variables.h"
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

// The result of an operator as the text every reader of it sees.
void result_number(zemloInterp *interp, const OpsNumber &n)
{
    // Only integer shifts give kUnsigned here; it makes a top bit that is set print as part of a
    // positive number.
    if (n.kind == OpsNumber::kReal) ops_result_real(interp, n.value);
    else if (n.kind == OpsNumber::kUnsigned) ops_result_u64(interp, (uint64_t)n.whole);
    else ops_result_i64(interp, n.whole);
}

} // namespace

// Computes argv[1] and argv[2] only. The words go along because ops_math may need the shift width
// in argv[3], the operand texts again for bitwise work on reals, or the names for an error
// message.
int zemloCommandMath(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const OpsMathOperand a = ops_math_operand(argv[1]), b = ops_math_operand(argv[2]);
    try {
        OpsWords words;
        words.interp = interp;
        words.argc = argc;
        words.argv = argv;
        OpsNumber n;
        int rc = ops_math(words, ops_math_op(op_name(argv)), a, b, &n);
        if (rc == 0) result_number(interp, n);
        // kOpsAnswered means that ops_math has set the result text itself, so n holds nothing to
        // write and the command still succeeds.
        return rc == kOpsAnswered ? 0 : rc;
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException(argv[0], a.real || b.real ? "Float math error" : "Integer math error");
        return 1;
    }
}

namespace {

bool has_word_after(int argc, char **argv, int first, const char *word)
{
    for (int i = first; i < argc; i++)
        if (argv[i] && !strcmp(argv[i], word)) return true;
    return false;
}

} // namespace

int zemloCommandRelational(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const OpsRelation rel = ops_relation(op_name(argv));
    // Filled only when both texts are plain integers. The short way demands exactly three words,
    // so no -unsigned can be present and comparing as signed is right. With it, -1 counts as
    // 18446744073709551615 and `< -1 1 -unsigned` gives 0.
    int64_t a, b;
    bool holds;
    // Two plain integers, the common condition, compare as numbers at once.
    if (argc == 3 && ops_plain_integer(argv[1], &a) && ops_plain_integer(argv[2], &b))
        holds = ops_compare_whole(rel, a, b);
    else
        holds = ops_compare(rel, ops_compare_operand(argv[1]), ops_compare_operand(argv[2]),
                            has_word_after(argc, argv, 3, "-unsigned"));
    zemloSetResult(interp, holds ? "1" : "0", 1);
    return 0;
}

namespace {

// Computes the compound assignment into text; returns 0 or the failure code.
int combi_compute(zemloInterp *interp, char **argv, const char *left, bool is_unsigned, char *out,
                  size_t outsz)
{
    const char *op = op_name(argv);
    const char *right = argv[2] ? argv[2] : "";
    // One real-looking side is enough to compute both as doubles: 1 += 0.5 gives 1.5. The bitwise
    // assignments have no real form and end in the error below.
    if (ops_real_looking(left) || ops_real_looking(right)) {
        double a = crt_atof(left), b = crt_atof(right), v;
        if (!strcmp(op, "+=")) v = a + b;
        else if (!strcmp(op, "-=")) v = a - b;
        else if (!strcmp(op, "*=")) v = a * b;
        else if (!strcmp(op, "/=")) {
            // Checked before dividing, since a double division by zero would quietly give an
            // infinity or NaN. out stays unwritten on failure.
            if (b == 0.0) {
                zemloReportError(interp, "%s: Division by zero at level %i in %s\r\n", argv[0],
                                 ops_level(interp), zemloProcName(interp));
                return 1;
            }
            v = a / b;
        } else {
            zemloReportError(interp, "%s: Unhandled float operator at level %i in %s\r\n", argv[0],
                             ops_level(interp), zemloProcName(interp));
            return 1;
        }
        format_real(out, outsz, v, 15);
        return 0;
    }
    int64_t a = crt_atoi64(left), b = crt_atoi64(right);
    // Sums and products are done on unsigned values, where overflow wraps by definition; on signed
    // ones it would be undefined. 9223372036854775807 += 1 is thus written as
    // -9223372036854775808, or as 9223372036854775808 with -unsigned.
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
        // The signed quotient INT64_MIN / -1 does not fit in 64 bits and would trap on x86, so it
        // is reported before the division. The unsigned division has no such case, as -1 is there
        // the largest divisor.
        if (is_unsigned) v = ua / ub;
        else if (a == INT64_MIN && b == -1) {
            zemloReportException("zemloCommandCombiMath", argv[0]);
            return 1;
        } else v = (uint64_t)(a / b);
    } else if (!strcmp(op, "&=")) v = ua & ub;
    else if (!strcmp(op, "|=")) v = ua | ub;
    else if (!strcmp(op, "^=")) v = ua ^ ub;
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
        // Refused before anything is computed, so a constant keeps its text.
        if (zemloRefuseConst(interp, argv[0], argv[1], var)) return 1;
        // Without a variable of that name, argv[1] is itself the left operand: `+= 5 3` answers 8
        // and stores nothing. A variable with no text or an empty one counts as 0.
        const char *left = argv[1];
        if (var) left = (zemloVarText(var) && zemloVarText(var)[0]) ? zemloVarText(var) : "0";
        char text[400];
        int rc = combi_compute(interp, argv, left, is_unsigned, text, sizeof text);
        // A failed computation leaves here, before the variable is touched.
        if (rc) return rc;
        if (var) {
            if (!zemloReplaceText(var, text, strlen(text))) return 1;
            // A byte length kept from the old text could run past the new one.
            if (var->type == ZEMLO_VT_AUTO && !var->is_pointer)
                var->length = static_cast<int32_t>(strlen(zemloVarText(var)));
            var->changed = 1;
            // Comes last, when text, length and the changed mark all describe the new value.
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
    // The rounded double is converted by a helper because a plain C++ cast is undefined for values
    // outside the 64-bit range. 2.1 gives 3 and -2.5 gives -2.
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
    // Ample for %.15e, whose text has one digit, a point, fifteen digits and an exponent: 1.5
    // becomes 1.500000000000000e+00.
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
    // Any name other than min selects the maximum.
    bool want_min = !strcmp(op_name(argv), "min");
    int64_t best = crt_atoi64(argv[1]);
    // best starts as the first argument, so a single argument is its own answer. `max 3 9 5` goes
    // from 3 to 9 and stays there; equal values change nothing.
    for (int i = 2; i < argc; i++) {
        int64_t v;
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
    // NULL counts as success with the value 0, unlike a text such as &o17, which is refused below.
    if (!text) return 0;
    if (text[0] == '&') {
        char l = text[1];
        if (l != 'h' && l != 'H' && l != 'b' && l != 'B') return 1;
    }
    *out = ops_read_prefixed(text);
    return 0;
}

namespace {

// p must be in lower case, as only t is lowered. A t shorter than p fails at its terminator, so a
// match proves that reading on at t + 2 stays inside the string.
bool has_prefix_nocase(const char *t, const char *p)
{
    for (; *p; p++, t++)
        if (ascii_tolower((unsigned char)*t) != *p) return false;
    return true;
}

// The first class that fits wins, so the order matters: a text with a point is a float before the
// exponent test can call it sci, and the empty text leaves first so that t[n - 1] below exists.
const char *value_class(const char *t)
{
    if (!t[0]) return "empty";
    if (is_real_with_point(t)) return "float";
    if ((has_prefix_nocase(t, "0x") || has_prefix_nocase(t, "&h")) && is_hex_digits(t + 2)) return "hexint";
    if ((has_prefix_nocase(t, "0b") || has_prefix_nocase(t, "&b")) && is_binary_digits(t + 2)) return "binary";
    if (has_prefix_nocase(t, "0o") && is_octal_digits(t + 2)) return "octal";
    if (is_integer(t)) {
        int64_t v = crt_atoi64(t);
        // The split is the 32-bit signed range: 2147483647 is integer, 2147483648 is int64.
        return (v >= INT32_MIN && v <= INT32_MAX) ? "integer" : "int64";
    }
    size_t n = strlen(t);
    // Only the outer characters are looked at, so `{a} {b}` is a list too, while a lone { is not.
    if (t[0] == '{' && t[n - 1] == '}') return "list";
    if (is_exponent_number(t)) return "sci";
    return "string";
}

} // namespace

int zemloValueTypeName(const char *text, char *buffer, int size)
{
    // A refused call leaves buffer as it was.
    if (!text || !buffer || size < 256) return 0;
    strcpy_max(buffer, value_class(text), size - 1);
    return 1;
}
