// Unary operators, the increment family, `?`, `precision` and the string
// comparisons.
#include "engine/expr/ops_unary.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/short_result.h"
#include "engine/core/text_compare.h"
#include "engine/eval/eval.h"
#include "engine/expr/expr_infix.h"
#include "engine/numbers/kept_numbers.h"
#include "engine/numbers/ops_arith.h"
#include "engine/numbers/ops_numbers.h"
#include "engine/numbers/ops_operand.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"

namespace {

// Returns 1, the failure code, so that callers can report and return in one statement.
int report_unknown_type(zemloInterp *interp, const char *cmd, const char *text)
{
    zemloReportError(interp, "%s: Unknown type %s at level %i in %s\r\n", cmd, text, ops_level(interp),
                     zemloProcName(interp));
    return 1;
}

// The text's length.
int format_i64(char *buf, size_t n, uint64_t v, bool is_unsigned)
{
    // Buffers below kIntTextSize go through snprintf, which cuts the text to fit, and strlen then
    // gives the length really stored. Larger ones use the direct formatters, which are given no
    // size.
    if (n < kIntTextSize) {
        if (is_unsigned) snprintf(buf, n, "%" PRIu64, v);
        else snprintf(buf, n, "%" PRId64, (int64_t)v);
        return (int)strlen(buf);
    }
    return (int)(is_unsigned ? format_u64(buf, v) : ::format_i64(buf, (int64_t)v));
}

} // namespace

int zemloCommandNot(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool is_unsigned = false;
    if (argc >= 3) {
        // One "-unsigned" anywhere after the operand is enough, and the words around it are then
        // ignored; extra words without it are an arity error.
        for (int i = 2; i < argc && !is_unsigned; i++) is_unsigned = !strcmp(argv[i], "-unsigned");
        if (!is_unsigned) return zemloArityError(interp, argc, argv);
    }
    const char *t = argv[1] ? argv[1] : "";
    const char *name = argv[0];
    // The global namespace prefix is dropped because ops_not_text is given the command's name.
    // Reports still show the name as typed.
    if (name[0] == ':' && name[1] == ':') name += 2;
    int64_t r;
    if (!ops_not_text(name, t, &r)) {
        zemloReportError(interp, "%s: Invalid argument '%s' (expected a number) at level %i in %s\r\n", argv[0],
                         t, ops_level(interp), zemloProcName(interp));
        return 1;
    }
    char buf[32];
    // The same 64 bits are printed either way: -1 becomes 18446744073709551615 when unsigned.
    format_i64(buf, sizeof buf, (uint64_t)r, is_unsigned);
    zemloSetResult(interp, buf, 0);
    return 0;
}

int zemloCommandTripleIncr(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *var = zemloGetVar(interp, argv[1], -1);
    if (zemloRefuseConst(interp, argv[0], argv[1], var)) return 1;
    // An existing variable without text counts as 0. If there is no such variable, the word itself
    // is the number, and the result is returned without being stored.
    const char *operand = var ? (var->val && var->val[0] ? var->val : "0") : argv[1];
    int64_t v;
    if (zemloGetWideInt(interp, operand, &v)) return report_unknown_type(interp, argv[0], operand);
    char buf[32];
    // The addition is done unsigned, so the largest signed value wraps to the smallest instead of
    // overflowing.
    format_i64(buf, sizeof buf, (uint64_t)v + 1, false);
    // The result is set only after the write succeeds, so a failed write does not leave the new
    // number as the result.
    if (var && zemloWriteVar(interp, argv[1], var, buf)) return 1;
    zemloSetResult(interp, buf, 0);
    return 0;
}

namespace {

// The words of one increment command after parsing. The width matters only for array elements;
// scalars and struct fields ignore it.
struct IncrRequest {
    int64_t step = 1;
    bool is_unsigned = false;
    int width = 0;
    bool subtract = false;
};

inline IncrRequest read_incr_words(int argc, char **argv)
{
    IncrRequest r;
    const char *name = argv[0];
    if (name[0] == ':' && name[1] == ':') name += 2;
    // The direction comes from the command's own name: a leading "--" or "decr" in any case
    // subtracts, and other names add.
    r.subtract = (name[0] == '-' && name[1] == '-') || ((name[0] == 'd' || name[0] == 'D') && equal_nocase(name, "decr"));
    if (argc > 2) r.step = crt_atoi64(argv[2]);
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "-unsigned")) r.is_unsigned = true;
        else if (!strcmp(argv[i], "-width") && i + 1 < argc) {
            // A negative width becomes 0, which means the full 64 bits.
            int32_t w = crt_atol(argv[i + 1]);
            r.width = w < 0 ? 0 : w;
        }
    }
    return r;
}

uint64_t apply_step(int64_t v, const IncrRequest &r)
{
    // Unsigned arithmetic makes overflow wrap, and negative steps still work: subtracting a step
    // of -1 from 5 gives 6.
    return r.subtract ? (uint64_t)v - (uint64_t)r.step : (uint64_t)v + (uint64_t)r.step;
}

bool numeric_text(const char *t)
{
    return is_numeric_chars(t) || is_decimal(t);
}

// An array element keeps its value at the width the caller asks for.
int incr_array_element(zemloInterp *interp, char **argv, const char *value, const zemloFoundElement &found,
                       const IncrRequest &r)
{
    int64_t x;
    // Plain integers take the short path. Other numeric text is read by crt_atoi64, and text that
    // is not numeric is refused before anything is written.
    if (!ops_plain_integer(value, &x)) {
        if (!numeric_text(value)) {
            zemloReportError(interp, "%s: Array argument '%s' is not a number at level %i in %s\r\n", argv[0],
                             value, ops_level(interp), zemloProcName(interp));
            return 1;
        }
        x = crt_atoi64(value);
    }
    const uint64_t v = apply_step(x, r);
    char buf[32];
    int len;
    // Unsigned wins over a width. Widths 8, 16 and 32 keep the low bits as a non-negative number,
    // so at width 8 both 255 plus 1 gives 0 and 0 minus 1 gives 255. Other widths print the signed
    // 64-bit value.
    if (r.is_unsigned) len = (int)format_u64(buf, v);
    else if (r.width == 8) len = snprintf(buf, sizeof buf, "%d", (int)(v & 0xFF));
    else if (r.width == 16) len = snprintf(buf, sizeof buf, "%d", (int)(v & 0xFFFF));
    else if (r.width == 32) len = snprintf(buf, sizeof buf, "%" PRIu32, (uint32_t)v);
    else len = (int)::format_i64(buf, (int64_t)v);
    int rc = zemloSetFoundElementN(interp, &found, buf, static_cast<size_t>(len));
    if (rc) {
        // Clears the result so that a failed write does not return the new number, and passes the
        // writer's code on.
        zemloSetResult(interp, "", 0);
        return rc;
    }
    // The short form is tried first; the general setter is used only when it declines.
    if (!zemloSetShortResult(interp, buf, len)) zemloSetResult(interp, buf, len);
    return 0;
}

// A struct field holds its member's address, not its value: the member text
// is read and written through the struct command `=>`, found in the command
// table; without the table a field cannot be written and `incr` refuses it.
int incr_field(zemloInterp *interp, char **argv, zemloVar *var, const IncrRequest &r)
{
    char *text = zemloFieldText(var);
    // Copied so that the heap text can be freed at once, and none of the returns below has to free
    // it.
    std::string member = text ? text : "";
    heapstr_free(&text);
    zemloCmdFunc put = zemloBuiltinHandler("=>");
    if (member.empty() || !put) {
        zemloReportError(interp, "%s: Bad rvalue\r\n", argv[0]);
        return 1;
    }
    int64_t v;
    if (zemloGetWideInt(interp, member.c_str(), &v)) return report_unknown_type(interp, argv[0], member.c_str());
    char buf[32];
    format_i64(buf, sizeof buf, apply_step(v, r), r.is_unsigned);
    // A writable array, because handlers take char * words and a string literal may not be
    // modified.
    char set_word[] = "set";
    // The list ends with NULL, which the count of 3 leaves out.
    char *words[] = {set_word, argv[1], buf, NULL};
    int rc = put(interp, 3, words, NULL);
    // On failure, the result left by the handler stands.
    if (rc == 0) zemloSetResult(interp, buf, 0);
    return rc;
}

} // namespace

int zemloCommandIncr(zemloInterp *interp, int argc, char **argv, void *)
{
    // Without a memo the variable is looked up by name on each call.
    return zemloIncrWithMemo(interp, argc, argv, NULL);
}

// Works out what the word names, in this order: a scalar or struct field, an array element, then a
// plain number. The constant check comes first so that no later path can write to a constant. The
// memo may be NULL.
int zemloIncrWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    IncrRequest r = read_incr_words(argc, argv);
    zemloVar *var = memo ? zemloGetVarMemo(interp, argv[1], memo) : zemloGetVar(interp, argv[1], -1);
    if (var && var->is_constant && zemloRefuseConst(interp, argv[0], argv[1], var)) return 1;
    // Must come before val is used as the operand, because a field's val is not the number to
    // increment.
    if (var && var->type == ZEMLO_VT_FIELD) return incr_field(interp, argv, var, r);
    const char *operand;
    if (var) {
        operand = var->val ? var->val : "";
    } else {
        char *element = NULL;
        zemloFoundElement found;
        if (zemloFindArrayElementRef(interp, argv[1], &element, &found))
            return incr_array_element(interp, argv, element ? element : "", found, r);
        // With neither a variable nor an element, numeric text is incremented as it stands: incr 5
        // gives 6 and writes nothing.
        if (!numeric_text(argv[1])) {
            zemloReportError(interp, "%s: '%s' is neither scalar or number at level %i in %s\r\n", argv[0],
                             argv[1], ops_level(interp), zemloProcName(interp));
            return 1;
        }
        operand = argv[1];
    }
    int64_t v;
    // Tries the cheapest source first: the whole number kept with the variable, then plain integer
    // text, then the general conversion, whose non-zero return means failure.
    if (!(var && zemloVarKeptWhole(var, &v)) && !ops_plain_integer(operand, &v) &&
        zemloGetWideInt(interp, operand, &v))
        return report_unknown_type(interp, argv[0], operand);
    char buf[32];
    const int64_t sum = apply_step(v, r);
    const int len = format_i64(buf, sizeof buf, sum, r.is_unsigned);
    // Taken before the write, so that exactly one new text can be recognised afterwards. Unsigned
    // results are not noted, since the text of a negative sum, such as 18446744073709551615 for
    // -1, differs from the signed number that would be kept.
    const uint64_t serials = zemlo_text_serials;
    if (var && zemloWriteVarN(interp, argv[1], var, buf, static_cast<size_t>(len))) return 1;
    // Kept when the write gave the variable the one new text (a trace on it
    // may have written another).
    if (var && !r.is_unsigned && var->text_serial == serials + 1) zemloVarNoteWhole(var, sum);
    if (!zemloSetShortResult(interp, buf, len)) zemloSetResult(interp, buf, len);
    return 0;
}

// Reduces an increment command to one signed step, so a caller can add it without reading the
// words again. False means the words do not fit this form: a wrong count or an unsigned request.
bool zemloIncrStep(int argc, char **argv, int64_t *step)
{
    if (argc < 2 || argc > 3) return false;
    // Applying the step to 0 gives its signed effect, so decr with 3 yields -3.
    const IncrRequest r = read_incr_words(argc, argv);
    if (r.is_unsigned) return false;
    *step = static_cast<int64_t>(apply_step(0, r));
    return true;
}

int zemloCommandTernary(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 4) return zemloArityError(interp, argc, argv);
    interp->last_code = 0;
    char *value = NULL;
    int rc;
    if (opt_flow_uses_eval) {
        rc = zemloEval(interp, argv[1], 0);
        zemloResultReady(interp);
        // Copied because running the chosen branch replaces the interpreter's result.
        if (rc == 0 && interp->result) heapstr_append(&value, interp->result, 0);
    } else {
        rc = zemloEvalExpr(interp, argv[1], &value);
        // When the expression fails, whatever text it gave becomes the command's result, or an
        // empty one if it gave none.
        if (rc) zemloSetResult(interp, value ? value : "", 0);
    }
    if (rc) {
        heapstr_free(&value);
        return rc;
    }
    // A condition that gives no value runs neither branch and succeeds with an empty result.
    if (!value) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    const char *branch = argv[2];
    // Accepts the else branch with or without a ":" before it. Text that does not start with a
    // number reads as 0 and so takes the else branch as well.
    if (crt_atof(value) == 0.0) branch = (argc > 4 && !strcmp(argv[3], ":")) ? argv[4] : argv[3];
    // Can be freed before the evaluation because branch points into argv, not into the value.
    heapstr_free(&value);
    return zemloEval(interp, branch, 0);
}

int zemloCommandPrecision(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *t = argv[1] ? argv[1] : "";
    int end = (int)strlen(t);
    while (end > 0 && (t[end - 1] == ' ' || t[end - 1] == '\t')) end--;
    // Scans from the right for the last non-zero digit and measures its distance from the point.
    // In "1.2500" the digit 5 is at index 3 and the point at 1, giving 2. "3.000" reaches the
    // point with no such digit, and "100" has no point, so both give 0.
    int digit = -1, places = 0;
    for (int i = end - 1; i >= 0; i--) {
        if (t[i] == '.') {
            if (digit > i) places = digit - i;
            break;
        }
        if (digit < 0 && t[i] >= '1' && t[i] <= '9') digit = i;
    }
    char buf[16];
    snprintf(buf, sizeof buf, "%d", places);
    zemloSetResult(interp, buf, 0);
    return 0;
}

namespace {

using textcmp::compare_bytes;
using textcmp::compared_word;

// The relation named by a comparison command, with or without its "i".
bool relation_of(const char *base, int cmp)
{
    // Only the sign of cmp matters. A name that is not matched falls through to "ge", so callers
    // must check the name beforehand.
    if (!strcmp(base, "eq")) return cmp == 0;
    if (!strcmp(base, "ne")) return cmp != 0;
    if (!strcmp(base, "lt")) return cmp < 0;
    if (!strcmp(base, "le")) return cmp <= 0;
    if (!strcmp(base, "gt")) return cmp > 0;
    return cmp >= 0; // ge
}

bool is_plain_relation(const char *n)
{
    static const char *const names[] = {"eq", "ne", "lt", "le", "gt", "ge"};
    for (const char *p : names)
        if (!strcmp(n, p)) return true;
    return false;
}

bool is_nocase_relation(const char *n)
{
    // The length is tested first, so n[2] exists and the first two letters are the base name:
    // "lti" is checked as "lt".
    return strlen(n) == 3 && n[2] == 'i' && is_plain_relation(std::string(n, 2).c_str());
}

// Whether the plain relation name (eq, ne, lt, le, gt, ge) holds between a
// and b; -1 when name is none of them.
int plain_relation(const char *name, const char *a, const char *b, bool nocase)
{
    if (!is_plain_relation(name)) return -1;
    // The largest size_t as the limit means the comparison is not cut to a length.
    return relation_of(name, compare_bytes(a, b, nocase, (size_t)-1)) ? 1 : 0;
}

} // namespace

// Returns -1 for other names, so a caller can tell "not a comparison" from a relation that does
// not hold. The "i" forms are not accepted here.
int ops_string_relation(const char *name, const char *a, const char *b)
{
    if (name[0] == ':' && name[1] == ':') name += 2;
    if (!is_plain_relation(name)) return -1;
    return relation_of(name, textcmp::compare_words(a, b)) ? 1 : 0;
}

namespace {

// The arity report shows such a word as the empty word it compares as.
int compare_arity_error(zemloInterp *interp, int argc, char **argv) {
    static char empty[1] = "";
    // Copies argc + 1 entries, so argv must have its closing entry after the last word. The
    // caller's array is left unchanged.
    std::vector<char *> shown(argv, argv + argc + 1);
    for (int i = 1; i < argc; i++)
        if (!*compared_word(argv[i])) shown[static_cast<size_t>(i)] = *argv[i] ? empty : argv[i];
    return zemloArityError(interp, argc, shown.data());
}

}  // namespace

int zemloCommandStrCompare(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *name = argv[0];
    if (name[0] == ':' && name[1] == ':') name += 2;
    bool nocase = false;
    int last_positional = 0;
    for (int i = 1; i < argc; i++) {
        const char *w = compared_word(argv[i]);
        // A word starting with "-" does not count as positional, even where an operand stands, and
        // options other than "-nocase" are ignored. The operands are still taken from the first
        // two words below.
        if (*w == '-') {
            if (!strcmp(w, "-nocase")) nocase = true;
            continue;
        }
        last_positional = i;
    }
    const char *a = compared_word(argv[1]), *b = compared_word(argv[2]);
    bool holds;
    // A positional word past the second is a length, which only eqn and nen accept: eqn abc abd 2
    // compares "ab" with "ab" and gives 1.
    if (last_positional >= 3) {
        bool eqn = !strcmp(name, "eqn");
        if (!eqn && strcmp(name, "nen")) return compare_arity_error(interp, argc, argv);
        int32_t n = crt_atol(compared_word(argv[last_positional]));
        // A negative length is compared as 0, since the cast alone would make it a huge limit.
        int cmp = compare_bytes(a, b, nocase, n < 0 ? 0 : (size_t)n);
        holds = eqn ? cmp == 0 : cmp != 0;
    } else if (int plain = plain_relation(name, a, b, nocase); plain >= 0) {
        holds = plain == 1;
    } else if (!nocase && is_nocase_relation(name)) {
        // Reached only without "-nocase", so "eqi" together with that option ends in the arity
        // report.
        holds = relation_of(std::string(name, 2).c_str(), compare_bytes(a, b, true, (size_t)-1));
    } else {
        return compare_arity_error(interp, argc, argv);
    }
    zemloSetResult(interp, holds ? "1" : "0", 1);
    return 0;
}
