/*
 * Computes function calls inside expressions and serves the two commands that expose them. A
 * call's text is split at its top-level comma, each argument is evaluated as an expression of its
 * own, and the resulting strings are dispatched by argument count and lower-case name. Results
 * travel as an Outcome until zemloApplyMathFunction turns them into a heap string, or NULL when
 * there is no result. Argument evaluation can reach this code again through nested calls, and the
 * literal-argument counter is state shared by all of them.
 */
#include "engine/expr/mathfuncs.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/expr_infix.h"
#include "engine/expr/mathfunc_table.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numhelpers.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"
#include "incw/random.h"
#include "incw/texttest.h"

namespace {

// A counter more than a flag: zemloCommandFunct raises and lowers it, so a nested funct does not
// clear the state of the outer one.
int literal_arguments = 0;   // set while funct evaluates words that are values

// A printed result; ok false means the call gives no result.
struct Outcome {
    bool ok = true;
    std::string text;
};

// Reals are written as the Windows runtime writes them, infinities and NaNs included.
Outcome real(double x, int places = 15, int width = 15) { return {true, real_text(x, places, width)}; }
Outcome integer(int64_t x) {
    char buf[kIntTextSize];
    return {true, std::string(buf, format_i64(buf, x))};
}
// Ends up as a NULL return from zemloApplyMathFunction, unlike real(0), which is a valid result
// that prints a zero.
Outcome none() { return {false, ""}; }

int level_of(zemloInterp *interp) { return interp->callframe ? interp->callframe->level : 0; }

// Reports the argument as it was written, not as the number read from it, and yields no result.
Outcome domain_error(zemloInterp *interp, const std::string &name, const std::string &v) {
    zemloReportError(interp, "%s(%s): Domain error at level %i in %s\r\n", name.c_str(), v.c_str(),
                     level_of(interp), zemloProcName(interp));
    return none();
}

// Adds as unsigned because signed overflow is undefined in C++: 9223372036854775807 plus 1 wraps
// to -9223372036854775808.
int64_t wrap_add(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }

bool is_true_word(const std::string &v) {
    return v.size() == 4 && ascii_tolower((unsigned char)v[0]) == 't' &&
           ascii_tolower((unsigned char)v[1]) == 'r' && ascii_tolower((unsigned char)v[2]) == 'u' &&
           ascii_tolower((unsigned char)v[3]) == 'e';
}

// Functions of one argument; found false when the name has no such form.
Outcome one_argument(zemloInterp *interp, const std::string &n, const std::string &v, bool *found) {
    // The double serves the real functions. Integer functions read the text again, since a double
    // cannot hold every 64-bit integer exactly.
    const double x = crt_atof(v.c_str());
    *found = true;
    if (n == "abs") return real(fabs(x));
    // Decimal text is true when its integer reading is not 0; other text is true only as the word
    // "true" in any case.
    if (n == "bool")
        return integer(is_decimal(v.c_str()) ? crt_atoi(v.c_str()) != 0 : is_true_word(v));
    if (n == "srand") {
        rand_seed((unsigned)crt_atoi(v.c_str()));
        return integer(0);
    }
    if (n == "incr") return integer(wrap_add(crt_atoi64(v.c_str()), 1));
    if (n == "decr") return integer(wrap_add(crt_atoi64(v.c_str()), -1));
    // Non-negative input is read from the text to keep all 64-bit digits. Negative input is
    // floored first, so -2.5 gives -3, whereas fix converts without the floor.
    if (n == "int" || n == "wide")
        return integer(x >= 0 ? crt_atoi64(v.c_str()) : trunc_to_i64(floor(x)));
    if (n == "acos" || n == "asin") {
        // A NaN fails both comparisons and goes on to the library function, so only real values
        // outside -1 to 1 are reported.
        if (x < -1 || x > 1) return domain_error(interp, n, v);
        return real(n == "acos" ? acos(x) : asin(x));
    }
    if (n == "atan") return real(atan(x));
    if (n == "ceil") return real(ceil(x));
    if (n == "floor") return real(floor(x));
    if (n == "cos") return real(cos(x));
    if (n == "sin") return real(sin(x));
    if (n == "tan") return real(tan(x));
    if (n == "cosh") return real(cosh(x));
    if (n == "sinh") return real(sinh(x));
    if (n == "tanh") return real(tanh(x));
    if (n == "double") return real(x);
    if (n == "fix") return integer(trunc_to_i64(x));
    if (n == "fib") {
        const int k = crt_atoi(v.c_str());
        // Values of 0 and below are answered here, because the cast would turn -1 into 4294967295.
        return integer(k <= 0 ? 0 : (int64_t)fib_lookup((unsigned)k));
    }
    if (n == "fraction") return real(frac_part(x));
    if (n == "exp") return real(exp(x));
    if (n == "integral") return integer(crt_atoi(v.c_str()));
    if (n == "round") return real(round_to_places(x, 0), 0, 0);
    if (n == "log" || n == "log10") {
        // Zero is let through: the library gives negative infinity for it, and that is printed as
        // the result.
        if (x < 0) return domain_error(interp, n, v);
        return real(n == "log" ? log(x) : log10(x));
    }
    if (n == "sqr") return real(x * x);
    if (n == "sqrt") {
        if (x < 0) return domain_error(interp, n, v);
        return real(sqrt(x));
    }
    if (n == "sgn") return integer(x > 0 ? 1 : (x < 0 ? -1 : 0));
    if (n == "degrees") return real(x * 57.29577951471995);
    *found = false;
    // Only an unknown name clears found. A domain error leaves it true, so dispatch does not add a
    // second report about the argument count.
    return none();
}

// Functions of two arguments; found false when the name has no such form.
Outcome two_arguments(zemloInterp *interp, const std::string &n, const std::string &a,
                      const std::string &b, bool *found) {
    const double x = crt_atof(a.c_str());
    const double y = crt_atof(b.c_str());
    *found = true;
    // Division by zero gives 0 and no report.
    if (n == "div") return real(y == 0 ? 0 : x / y);
    if (n == "mul") return real(x * y);
    if (n == "fmod") return real(fmod(x, y));
    if (n == "hypot") return real(sqrt(x * x + y * y));
    // If either value is a NaN the comparison is false and the second argument is returned; min
    // behaves the same way.
    if (n == "max") return real(x > y ? x : y);
    if (n == "min") return real(x < y ? x : y);
    if (n == "pow") {
        // The limit looks at the exponent alone, so pow(1,1001) is refused as well.
        if (y > 1000) {
            zemloReportError(interp, "Error: RValue overflow - pow(%s,%s) at level %i in %s\r\n",
                             a.c_str(), b.c_str(), level_of(interp), zemloProcName(interp));
            return none();
        }
        return real(pow(x, y));
    }
    if (n == "round") {
        int places = crt_atoi(b.c_str());
        if (places < 0) places = 0;
        // Keeps the cast to short below in range; 40000 would otherwise become -25536.
        if (places > 32767) places = 32767;
        return real(round_to_places(x, (short)places), places, 0);
    }
    if (n == "rnd") {
        int lo = crt_atoi(a.c_str()), hi = crt_atoi(b.c_str());
        // Negative bounds count as 0 before the range is drawn.
        return integer(mt_rand_range(lo < 0 ? 0 : lo, hi < 0 ? 0 : hi));
    }
    *found = false;
    return none();
}

std::string lower(const char *s) {
    std::string r;
    for (; *s; s++) r += (char)ascii_tolower((unsigned char)*s);
    return r;
}

// Evaluates one argument text; false when it gave nothing.
bool argument_value(zemloInterp *interp, const std::string &text, std::string *out) {
    // An empty argument, as in max(,2), counts as a failure and leads to the improper argument
    // report.
    if (text.empty()) return false;
    const char *p = text.c_str();
    char *v = zemloExprInfix(interp, &p, NULL);
    if (!v) return false;
    *out = v;
    // The expression result is a heap string owned here; it is freed once its text is copied to
    // out.
    heapstr_free(&v);
    return true;
}

void explain_bad_parentheses(const char *name, const char *rest, int code) {
    // Silent unless verbose or debug output is on; the caller returns NULL either way.
    if (!opt_verbose && !zemlo_debug) return;
    printf("Expression in function '%s' '%s' has ", name, rest);
    if (code == -1) printf("too many (");
    else if (code == -2) printf("too many )");
    else if (code == -3) printf("an empty string");
    else printf("an unknown error (%i)", code);
    printf("\r\n");
}

// Splits the text between the parentheses at its first comma outside
// parentheses. Returns the number of arguments (0, 1 or 2).
int split_arguments(const std::string &inside, std::string *first, std::string *second) {
    if (inside.empty()) return 0;
    // For "max(1,2),3" the first comma is at depth 1 and is passed over, so the parts are
    // "max(1,2)" and "3". Later commas stay in the second part, where the argument's evaluation
    // meets them.
    int depth = 0;
    for (size_t k = 0; k < inside.size(); k++) {
        if (inside[k] == '(') depth++;
        else if (inside[k] == ')') depth--;
        else if (inside[k] == ',' && depth == 0) {
            *first = inside.substr(0, k);
            *second = inside.substr(k + 1);
            return 2;
        }
    }
    *first = inside;
    return 1;
}

Outcome dispatch(zemloInterp *interp, const std::string &n, int count, const std::string &a,
                 const std::string &b) {
    const int level = level_of(interp);
    bool found = false;
    // The factor is 1/2147483647, which scales the drawn integer to the range 0 to 1. Other names
    // called without arguments give 0 and no report.
    if (count == 0) return n == "rand" ? real(mt_rand_range(0, 2147483647) * 4.656612875245797e-10, 15, 0)
                                       : real(0);
    if (count == 1) {
        Outcome r = one_argument(interp, n, a, &found);
        if (found) return r;
        zemloReportError(interp, "function: Error, wrong # of args (%li) for '%s' at level %i in %s\r\n",
                         1L, n.c_str(), level, zemloProcName(interp));
        return real(0);
    }
    // Any count other than 0 or 1 is handled as two arguments.
    Outcome r = two_arguments(interp, n, a, b, &found);
    if (found) return r;
    zemloReportError(interp,
                     "Error: Wrong number of arguments (%li) for function '%s' at level %i in %s\r\n",
                     2L, n.c_str(), level, zemloProcName(interp));
    return {true, "0"};
}

}  // namespace

// Without an opening parenthesis *textp stays where it was; with unbalanced ones it moves to the
// end of the text, so the caller does not read the broken call again.
char *zemloCallMathFunction(zemloInterp *interp, const char *name, const char **textp) {
    if (!interp || !name || !*name || !textp || !*textp) return NULL;
    const char *p = *textp;
    while (*p == ' ' || *p == '\t') p++;
    if (*p != '(') {
        zemloReportError(interp, "Syntax error in '%s' at level %i in %s\r\n", name,
                         level_of(interp), zemloProcName(interp));
        return NULL;
    }
    // A positive result counts both brackets: for "(1,2)" it is 5, so the closing one is at p + 4
    // and the inside is 3 characters long.
    int end = match_bracket(p, '(', ')');
    if (end <= 0) {
        explain_bad_parentheses(name, p, end);
        *textp = p + strlen(p);
        return NULL;
    }
    *textp = p + end - 1;
    std::string first, second, a, b;
    const int count = split_arguments(std::string(p + 1, (size_t)end - 2), &first, &second);
    bool good = true;
    if (count >= 1) good = argument_value(interp, first, &a);
    // The second argument is evaluated even if the first failed, so its side effects and reports
    // still happen; the "&& good" keeps the earlier failure.
    if (count == 2) good = argument_value(interp, second, &b) && good;
    return zemloApplyMathFunction(interp, name, lower(name).c_str(), count, good, a, b);
}

// A bad argument is reported but still yields a zero, so the expression can go on. NULL comes only
// from an Outcome that is not ok. The caller owns the returned string and frees it with
// heapstr_free.
char *zemloApplyMathFunction(zemloInterp *interp, const char *name, const char *lower_name, int count, bool good,
                             const std::string &a, const std::string &b) {
    Outcome r;
    if (!good) {
        zemloReportError(interp, "Error: Improper argument for function %s(%s,%s) at level %i in %s\r\n",
                         name, a.c_str(), b.c_str(), level_of(interp), zemloProcName(interp));
        r = real(0);
    } else {
        r = dispatch(interp, lower_name, count, a, b);
    }
    if (!r.ok) return NULL;
    char *out = NULL;
    heapstr_append(&out, r.text.c_str(), -1);
    return out;
}

int zemloMathArgumentsAreLiteral() { return literal_arguments; }

// Sets the state outright instead of counting, so a caller should put back the returned value when
// it is done.
int zemloSetMathArgumentsLiteral(int on) {
    int old = literal_arguments;
    literal_arguments = on;
    return old;
}

int zemloCommandFunct(zemloInterp *interp, int argc, char **argv, void *privdata) {
    (void)privdata;
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // This test is case-sensitive, while the call below matches names in lower case: "ABS" is
    // refused here.
    if (zemloMathFunctionArity(argv[1]) == -1) {
        zemloReportError(interp, "%s: %s is not a funct at level %i in %s\r\n", argv[0], argv[1],
                         level_of(interp), zemloProcName(interp));
        return 1;
    }
    std::string call = "(";
    // Rebuilds the words as call text: the words max 3 7 become "(3,7)". A null word becomes an
    // empty argument.
    for (int k = 2; k < argc; k++) call += std::string(k > 2 ? "," : "") + (argv[k] ? argv[k] : "");
    call += ")";
    const char *p = call.c_str();
    // No return may come between this and the decrement, or later expressions would go on treating
    // operands as values.
    literal_arguments++;   // the words are values already: never read them as script
    char *r = zemloCallMathFunction(interp, argv[1], &p);
    literal_arguments--;
    if (!r) {
        zemloSetResult(interp, "", 0);
        return 1;
    }
    zemloSetResult(interp, r, 0);
    heapstr_free(&r);
    return 0;
}

int zemloCommandArity(zemloInterp *interp, int argc, char **argv, void *privdata) {
    (void)privdata;
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // The first lookup rules out the end marker, and the second needs the exact spelling, so both
    // "error" and "ABS" give -1.
    int arity = zemloIsMathFunction(argv[1]) ? zemloMathFunctionArity(argv[1]) : -1;
    char buf[16];
    snprintf(buf, sizeof buf, "%li", (long)arity);
    zemloSetResult(interp, buf, 0);
    return 0;
}
