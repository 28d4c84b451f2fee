/*
 * Translates infix expressions into bracketed prefix commands, $a+$b becoming [+ $a $b], and runs
 * them or returns them as text. DecomposeExpression guards the nesting depth, then splits lists at
 * top-level commas or lets a Decomposer read the text into postfix tokens and convert those with a
 * stack. Parenthesised parts, subscripts and function arguments go back through
 * DecomposeExpression, each with a Decomposer of its own. A translation made only of constants is
 * evaluated at once while zemlo_fold_constants is set. That flag and the depth counters are
 * globals shared by nested calls, so two threads must not translate at the same time.
 */
#include "engine/expr/expr_decompose.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/eval/eval.h"
#include "engine/expr/expr_normalise.h"
#include "engine/expr/expr_operators.h"
#include "engine/expr/mathfunc_table.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "incw/texttest.h"

int zemlo_fold_constants = 1;

namespace {

// Bounds the tokens of one Decomposer; a nested part has its own count. Reaching it fails the
// translation.
const int kTokenCapacity = 1000;
int decompose_depth = 0;
bool decompose_too_deep = false;   // a nested call hit the bound: the whole call fails

bool is_alpha(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
// strchr also finds the terminating zero, so c is tested first.
bool is_run_char(char c) { return is_alpha(c) || (c && strchr(".0123456789$:_", c)); }

// Translates text; false on failure.
bool translate(const std::string &text, std::string &out, void *context) {
    char *t = NULL;
    int rc = DecomposeExpression(text.c_str(), &t, context);
    out = t ? t : "";
    heapstr_free(&t);
    return rc == 0;
}

class Decomposer {
public:
    Decomposer(const std::string &text, void *context) : s(text), context(context) {}
    bool read();
    bool convert(std::string &out);

private:
    std::string s;
    void *context;
    std::vector<std::string> tokens;   // operands and ":op" tokens, postfix order
    // True where an operand is expected, at the start and after an operator. It tells a sign from
    // an operator: in $a - -$b the first - is read as an operator, the second as part of -$b.
    bool opflag = true;
    bool ternary = false;

    // With insert set the operand goes before the last token, normally the operator just read.
    // That is what makes the order postfix: $a, then :+, then $b inserted gives $a $b :+.
    bool add_operand(const std::string &op, bool insert) {
        if ((int)tokens.size() >= kTokenCapacity) return false;
        if (insert && !tokens.empty()) tokens.insert(tokens.end() - 1, op);
        else tokens.push_back(op);
        return true;
    }
    // match_bracket counts from 1, so the index is k + end - 1: in f(x) with k at 1 it gives 3,
    // the closing parenthesis.
    size_t close_of(size_t k, char open, char close) const {
        int end = match_bracket(s.c_str() + k, open, close);
        return end > 0 ? k + (size_t)end - 1 : std::string::npos;
    }
    bool function_call(size_t &k, bool *handled);
    bool signed_operand(size_t &k);
};

// Returns true with *handled false when the text up to the next ( is no known function name, and k
// is then unmoved for signed_operand to try. False means an unclosed parenthesis or a full token
// list. Arguments are translated and joined by blanks, pow(x,y) becoming [funct pow x y].
bool Decomposer::function_call(size_t &k, bool *handled) {
    *handled = false;
    size_t paren = s.find('(', k);
    if (paren == std::string::npos) return true;
    std::string name = s.substr(k, paren - k);
    if (!zemloIsMathFunction(name.c_str())) return true;
    *handled = true;
    size_t close = close_of(paren, '(', ')');
    if (close == std::string::npos) return false;
    std::string inner = s.substr(paren + 1, close - paren - 1);
    size_t b = inner.find_first_not_of(" \t");
    inner = b == std::string::npos ? "" : inner.substr(b);
    std::string args;
    std::string op = "[funct " + name;
    if (!inner.empty() && translate(inner, args, context) && !args.empty()) op += " " + args;
    op += "]";
    k = close + 1;
    opflag = false;
    return add_operand(op, true);
}

// A leading - is kept in the operand and a leading + is dropped. A parenthesis right after the
// name is translated and put back in place, so $v($i+1) becomes $v([+ $i 1]).
bool Decomposer::signed_operand(size_t &k) {
    std::string op;
    if (s[k] == '-') op = "-";
    if (s[k] == '+' || s[k] == '-') k++;
    while (k < s.size() && is_run_char(s[k])) op += s[k++];
    if (k < s.size() && s[k] == '(') {
        size_t close = close_of(k, '(', ')');
        if (close == std::string::npos) return false;
        std::string inner;
        if (!translate(s.substr(k + 1, close - k - 1), inner, context)) {
            printf("MPP: Fatal error processing '%s' at line %li (code %i)\r\n", s.c_str(),
                   (long)__LINE__, 1);
            printf("MPP: Result was '%s'\r\n", inner.c_str());
            return false;
        }
        op += "(" + inner + ")";
        k = close + 1;
    }
    opflag = false;
    return add_operand(op, true);
}

// Operators are taken strictly from left to right with no precedence: $a+$b*$c ends up as [* [+ $a
// $b] $c]. Any other grouping must already be in the text as parentheses. The order of the
// branches matters, since signs and names are tried before operators only while opflag is set.
bool Decomposer::read() {
    size_t k = 0;
    while (k < s.size()) {
        const char c = s[k];
        if (c == ' ' || c == '\t') {
            k++;
        } else if (c == '[') {
            size_t close = close_of(k, '[', ']');
            if (close == std::string::npos) return false;
            const bool insert = opflag;
            if (!add_operand(s.substr(k, close - k + 1), insert)) return false;
            opflag = false;
            k = close + 1;
        } else if (opflag && is_alpha(c)) {
            bool handled = false;
            if (!function_call(k, &handled)) return false;
            if (!handled && !signed_operand(k)) return false;
        } else if (c == '{') {
            // An unclosed { takes the rest of the text as its operand, whereas an unclosed [ or (
            // fails the read.
            int end = match_bracket(s.c_str() + k, '{', '}');
            size_t len = end > 0 ? (size_t)end : s.size() - k;
            if (!add_operand(s.substr(k, len), true)) return false;
            k += len;
        } else if (opflag && strchr("+-.0123456789$_", c)) {
            if (!signed_operand(k)) return false;
        } else if (char buf[4]; zemloReadOperator(s.c_str() + k, buf, NULL)) {
            int len = 0;
            zemloReadOperator(s.c_str() + k, buf, &len);
            const int arity = zemloOperatorArity(buf);
            if (arity < 1 || arity > 3 || (int)tokens.size() >= kTokenCapacity) return false;
            if (buf[0] == '?') ternary = true;
            tokens.push_back(std::string(":") + buf);
            opflag = true;
            k += (size_t)len;
        } else if (!opflag && is_run_char(c)) {
            std::string op;
            while (k < s.size() && is_run_char(s[k])) op += s[k++];
            // The separator is dropped and opflag stays false, so the third operand is still
            // inserted before the operator: $a ? $b : $c gives the tokens $a $b $c :?.
            if (op == ":" && ternary) {
                ternary = false;
                continue;
            }
            if (!add_operand(op, true)) return false;
            opflag = false;
        } else if (c == '(') {
            size_t close = close_of(k, '(', ')');
            if (close == std::string::npos) return false;
            std::string inner;
            if (translate(s.substr(k + 1, close - k - 1), inner, context) && !inner.empty()) {
                if (!add_operand(inner, true)) return false;
                opflag = false;
            }
            k = close + 1;
        } else {
            k++;   // anything else, the ternary's else marker included
        }
    }
    return true;
}

// Postfix tokens into prefix commands.
bool Decomposer::convert(std::string &out) {
    // Holds operands and finished commands. An operator replaces its topmost entries with one
    // command, the deepest entry written first, so $a $b :- gives [- $a $b].
    std::vector<std::string> stack;
    int dropped = 0;
    const bool loud = opt_verbose || zemlo_debug;
    for (const std::string &t : tokens) {
        if (t.size() < 2 || t[0] != ':') {
            stack.push_back(t);
            continue;
        }
        const std::string op = t.substr(1);
        const int arity = zemloOperatorArity(op.c_str());
        if (arity < 1 || arity > 3 || (int)tokens.size() < arity) {
            // With verbose or debug output on, such an operator fails the translation; with both
            // off it is left out and the rest goes on.
            if (loud) {
                zemloReportError(NULL, arity < 1 || arity > 3 ? "%s: Unknown arity\r\n"
                                                              : "%s: Mismatched arguments\r\n",
                                 "decompose_expression");
                return false;
            }
            continue;
        }
        if ((int)stack.size() < arity) {
            if (arity > 1) dropped++;
            continue;
        }
        std::string cmd = "[" + op;
        for (size_t a = stack.size() - (size_t)arity; a < stack.size(); a++) cmd += " " + stack[a];
        cmd += arity == 1 ? "] " : "]";
        stack.resize(stack.size() - (size_t)arity);
        stack.push_back(cmd);
    }
    for (size_t k = stack.size(); k > 0; k--) {
        if (!out.empty() && out.back() != ' ' && out.back() != '[') out += ' ';
        out += stack[k - 1];
    }
    out.append((size_t)dropped, ']');
    return true;
}

// Evaluates a constant translation ahead of time.
bool fold(std::string &translation) {
    // Folding uses the global interpreter, whatever context was passed, and overwrites its result.
    // Without one a constant expression fails to translate, while one with a variable in it does
    // not need it.
    zemloInterp *interp = _pglobal_interp;
    if (!interp || !interp->commands) {
        zemloReportError(NULL, "DecomposeExpression@%li: FATAL Interpreter not intialised (0x%x)\r\n",
                         (long)__LINE__, 0u);
        return false;
    }
    int rc = zemloEval(interp, translation.c_str(), 0);
    if (rc != 0) {
        zemloReportError(interp, "DecomposeExpression: Error %i: while optimising '%s' (Check /NEO /NES)\r\n",
                         rc, translation.c_str());
        return false;
    }
    translation = zemloResultText(interp);
    return true;
}

int decompose(const char *text, std::string &out, void *context) {
    if (HasTopLevelComma(text)) {
        char **pieces = NULL;
        int n = SplitTopLevel(text, &pieces, ',');
        for (int k = 0; k < n; k++) {
            std::string piece;
            if (translate(pieces[k], piece, context) && !piece.empty())
                out += (out.empty() ? "" : " ") + piece;
        }
        argv_free(&pieces, n);
        return 0;
    }
    std::string s = text;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    Decomposer d(s, context);
    if (!d.read() || !d.convert(out)) return 1;
    // Nested parts come through here first, so in $a*(2+3) only [+ 2 3] is evaluated and its
    // result becomes an operand of the outer command.
    if (zemlo_fold_constants && !out.empty() && IsConstantCommand(out.c_str()) && !fold(out))
        return 1;
    return 0;
}

}  // namespace

// Letters are refused except in funct and the name after it, so [funct sin 1] is constant but [+
// $a 1] is not. The name must be followed by a blank, which keeps a function without arguments
// from being folded. Empty text counts as constant, so callers test for it themselves.
int IsConstantCommand(const char *text) {
    static const char allowed[] = "01234567890.+-/*^()[]~!&|%<>()=?\t ";
    if (!text) return 0;
    for (const char *p = text; *p;) {
        if (strncmp(p, "funct", 5) == 0 && (p[5] == ' ' || p[5] == '\t')) {
            p += 6;
            while (is_alpha(*p) || (*p >= '0' && *p <= '9')) p++;
            if (*p != ' ' && *p != '\t') return 0;
            continue;
        }
        if (!strchr(allowed, *p)) return 0;
        p++;
    }
    return 1;
}

// *outp must be null or a heap string; if it already holds text, nothing is done and 0 is
// returned. It is written only on success, and the caller frees it with heapstr_free.
int DecomposeExpression(const char *text, char **outp, void *context) {
    if (!outp) return 1;
    if (!text || !*text || (*outp && **outp)) return 0;
    if (decompose_depth >= ZEMLO_EXPR_MAX_DEPTH) {
        decompose_too_deep = true;
        return 1;
    }
    if (decompose_depth == 0) decompose_too_deep = false;
    decompose_depth++;
    std::string out;
    int rc = decompose(text, out, context);
    decompose_depth--;
    // The levels between may ignore a nested failure, as the comma list and plain parentheses do,
    // so the flag carries a depth overrun out to the outermost call.
    if (decompose_depth == 0 && decompose_too_deep) rc = 1;
    if (rc == 0 && !out.empty()) heapstr_append(outp, out.c_str(), -1);
    return rc;
}

namespace {

// Normalises and decomposes; the message names the failing step.
int normalise_and_decompose(char **text, std::string &translation, int *aop_code) {
    *aop_code = aop(text);
    // A nonzero *aop_code blames the normalising step; a failure with it at 0 comes from
    // DecomposeExpression.
    if (*aop_code) return 1;
    char *t = NULL;
    int rc = DecomposeExpression(*text, &t, NULL);
    translation = t ? t : "";
    heapstr_free(&t);
    return rc;
}

}  // namespace

// The arguments are joined without blanks, so 1 + 2 given as three words is read as 1+2. When
// there is nothing to translate it returns 0 and leaves the interpreter's result untouched.
int zemloCommandCalc(zemloInterp *interp, int argc, char **argv, void *privdata) {
    (void)privdata;
    if (argc < 2) return 0;
    char *text = NULL;
    for (int k = 1; k < argc; k++) heapstr_append(&text, argv[k] ? argv[k] : "", -1);
    for (char *p = text; p && *p; p++)
        if (*p == ',') *p = ' ';
    std::string translation;
    int aop_code = 0;
    int rc = text ? normalise_and_decompose(&text, translation, &aop_code) : 0;
    if (rc) {
        zemloReportError(interp, aop_code == 1 ? "%s: (Runtime) Improper combination of + or - in '%s'\r\n"
                                               : "%s: (Runtime) Failed to decompose expression '%s'\r\n",
                         argv[0], text);
        heapstr_free(&text);
        return 1;
    }
    heapstr_free(&text);
    if (translation.empty()) return 0;
    rc = zemloEval(interp, translation.c_str(), 0);
    // A failure inside is the command's failure; other codes end here.
    return (rc == 1 || rc == 5 || rc == 6) ? rc : 0;
}

// Without -explain as the last argument the result is empty and the call succeeds. With nothing
// before it, the result is empty too but the call returns 1.
int zemloExplainAsCalc(zemloInterp *interp, int argc, char **argv) {
    if (argc < 2 || strcmp(argv[argc - 1], "-explain") != 0) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    std::string joined;
    for (int k = 1; k < argc - 1; k++) {
        for (const char *p = argv[k] ? argv[k] : ""; *p; p++)
            if (*p != ' ' && *p != '\t') joined += *p;
    }
    char *text = NULL;
    heapstr_append(&text, joined.c_str(), -1);
    const int saved = zemlo_fold_constants;
    // With folding on, a constant expression would be shown as its value instead of its commands.
    // The old setting is put back before any return, since later translations read the same
    // global.
    zemlo_fold_constants = 0;
    std::string translation;
    int aop_code = 0;
    int rc = text ? normalise_and_decompose(&text, translation, &aop_code) : 1;
    zemlo_fold_constants = saved;
    if (aop_code == 1)
        zemloReportError(interp, "%s: Improper combination of + or - at level %i in %s\r\n", argv[0],
                         interp->callframe->level, zemloProcName(interp));
    else if (aop_code)
        zemloReportError(interp, "%s: Failed to decompose expression '%s' at level %i in %s\r\n",
                         argv[0], text, interp->callframe->level, zemloProcName(interp));
    heapstr_free(&text);
    if (rc || translation.empty()) {
        zemloSetResult(interp, "", 0);
        return 1;
    }
    zemloSetResult(interp, translation.c_str(), 0);
    return 0;
}
