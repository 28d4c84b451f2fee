/*
 * Runs a script text through two rewriting passes and turns the counters they leave into printed
 * messages and a return code. One macro table and one set of counters live for the whole run: the
 * first pass gets both, and the second works on the first's output only if that pass ended without
 * an error line or a code. Codes for overlong expansion, #exit and the normaliser bypass the
 * general diagnosis, which otherwise picks the result. Word-by-word macro substitution under a
 * byte limit is a separate service here.
 */
#include "engine/preprocess/preprocess.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "engine/core/options.h"
#include "engine/preprocess/mpp_firstpass.h"
#include "engine/preprocess/mpp_secondpass.h"
#include "incw/assoclist.h"
#include "incw/console.h"
#include "incw/heapstr.h"

namespace {

void trim_outer(std::string &s) {
    const char *ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(ws);
    s = s.substr(b, e - b + 1);
}

void print_error(const char *what, int line) { printf("Error: %s near line: %li\r\n", what, (long)line); }

// The sign of the difference picks the brace named: 3 open and 5 closed give -2, printed as 2 too
// many }.
int report_brace_mismatch(const MppCounters &c) {
    if (c.error_line) printf("Error: Near line %li\r\n", (long)c.error_line);
    int diff = c.braces_open - c.braces_close;
    printf("Error: %i too many %c braces\r\n", diff < 0 ? -diff : diff, diff < 0 ? '}' : '{');
    printf("Error: Open brace started at line %li, last closing brace at %li\r\n",
           (long)c.open_brace_line, (long)c.last_close_brace_line);
    return -5;
}

int report_bracket_mismatch(const MppCounters &c) {
    if (c.error_line) printf("Error: Near line %li\r\n", (long)c.error_line);
    int diff = c.brackets_open - c.brackets_close;
    if (diff < 0)
        printf("Error: %i too many '%c' brackets. Missing '%c' bracket(s) near line %li\r\n", -diff,
               ']', '[', (long)c.last_close_bracket_line);
    else
        printf("Error: %i too many '%c' brackets. Missing '%c' bracket(s) near line %li\r\n", diff,
               '[', ']', (long)c.last_open_bracket_line);
    return -6;
}

int report_paren_mismatch(const MppCounters &c) {
    if (c.error_line) printf("Error: Near line %li\r\n", (long)c.error_line);
    int diff = c.parens_open - c.parens_close;
    printf("Error: %i too many %c brackets\r\n", diff < 0 ? -diff : diff, diff < 0 ? ')' : '(');
    return -7;
}

// The driver's checks, in order; the first that applies decides the code.
int diagnose(const MppCounters &c, const char *text) {
    bool problem = c.error_line || c.nesting || c.escape_error || (c.quotes & 1) ||
                   c.braces_open != c.braces_close || c.brackets_open != c.brackets_close ||
                   c.parens_open != c.parens_close || !text;
    // Success is the text's length, so a text trimmed to nothing gives 0.
    if (!problem) return (int)strlen(text);
    if (c.error_line) printf("Preprocessor error near line %li\r\n", (long)c.error_line);
    if (c.nesting > 0) {
        print_error("#if(def) without matching #endif, or nested #if(def)", c.last_directive_line);
        printf("       Did you intend a macro '#if' or the comment '# if' ?\r\n");
        return -1;
    }
    if (c.nesting < 0) {
        print_error("Unexpected #endif", c.last_directive_line);
        return -2;
    }
    if (c.escape_error) {
        printf("Error: %s near line %li\r\n", "Invalid Hex or Octal escape sequence",
               (long)c.escape_error_line);
        return -3;
    }
    // Only parity counts: 4 quotes pass, 3 fail.
    if (c.quotes & 1) {
        printf("Error: %s (%li)\r\n", "Mismatched double quotes", (long)c.quotes);
        return -4;
    }
    if (c.braces_open != c.braces_close) return report_brace_mismatch(c);
    if (c.brackets_open != c.brackets_close) return report_bracket_mismatch(c);
    if (c.parens_open != c.parens_close) return report_paren_mismatch(c);
    // No text with balanced counters, as after a bad expression in the second pass, ends here.
    if (!text) return -8;
    // Only a set error line can lead here, since each other condition in problem has returned by
    // now.
    printf("%s near line %i\r\n", "Unhandled error", c.error_line);
    return -9;
}

// Unknown commands in #if never start a program.
struct AutoexecOff {
    // The initialiser saves the option before the constructor body clears it; the destructor
    // restores it on every way out, exceptions included.
    int16_t saved = opt_autoexec;
    AutoexecOff() { opt_autoexec = 0; }
    ~AutoexecOff() { opt_autoexec = saved; }
};

}  // namespace

char *MppPreprocess(const char *script, MppCounters *counters, short eval_if) {
    AutoexecOff no_autoexec;
    MppCounters local;
    MppCounters &c = counters ? *counters : local;
    std::string out;
    AssocList macros;
    macros.set_str("__LINE__", "0");
    bool ok = mpp_first_pass(script ? script : "", &macros, &c, eval_if, out);
    // A first pass that stopped early still returns true with partial text, so the error line and
    // code are tested too before rewriting.
    if (ok && c.code == 0 && !c.error_line) ok = mpp_second_pass(out, &macros, &c);
    if (!ok) return NULL;
    trim_outer(out);
    char *text = NULL;
    heapstr_append(&text, out.c_str(), -1);
    // Empty output must still come back as a heap string, because NULL means a fatal error to the
    // caller.
    if (!text) heapstr_append(&text, "", -1);
    return text;
}

int zemloPreprocess(char **script, const char *name, short eval_if, short flag) {
    (void)name;
    (void)flag;
    if (!script || !*script) return -10;
    if (**script == '\0') return 0;
    MppCounters c;
    char *text = NULL;
    try {
        text = MppPreprocess(*script, &c, eval_if);
    } catch (const std::bad_alloc &) {
        // No text came back: the script is left as it was and not run.
        reset_text_attr();
        printf("Error: %s\r\n", "Memory allocation");
        return -8;
    }
    if (c.code == kMppTooLong) {
        printf("Error: %s near line %li\r\n", "Macro expansion too long", (long)c.error_line);
        heapstr_free(&text);
        return c.code;
    }
    // The message for these codes is already out or not needed here; the text is dropped and
    // *script keeps its old value.
    if (c.code == -12 || c.code == -13) {
        heapstr_free(&text);
        return c.code;
    }
    reset_text_attr();
    int rc = diagnose(c, text);
    // The new text replaces the script even when rc is negative, so callers must go by the code,
    // not by whether *script changed.
    if (text) {
        heapstr_free(script);
        *script = text;
    }
    return rc;
}

// With X defined as 10, "f(X)" in its quotes splits into "f, X and a last quote, becomes "f(10)"
// and loses the outer quotes: f(10). Quotes and operators are not delimiters, so N+1 is looked up
// as one word.
bool mpp_substitute_bounded(std::string &text, AssocList *macros, size_t limit) {
    static const char *const delims = " \t{}[]()';";
    std::string out, word;
    bool fits = true;
    auto flush_word = [&]() {
        const char *v = (!word.empty() && macros) ? macros->get_str(word.c_str()) : NULL;
        const size_t n = v ? strlen(v) : word.size();
        // out never grows past limit, so this subtraction cannot wrap; adding n to the size
        // instead could overflow.
        if (n > limit - out.size()) fits = false;
        else out.append(v ? v : word.c_str(), n);
        word.clear();
    };
    for (const char *p = text.c_str(); *p && fits; p++) {
        if (strchr(delims, *p)) {
            flush_word();
            if (fits && out.size() < limit) out += *p;
            else fits = false;
        } else {
            word += *p;
        }
    }
    // The last word has no delimiter after it to flush it.
    if (fits) flush_word();
    if (!fits) return false;
    if (out.empty()) return true;
    if (out[0] == '"') out.erase(0, 1);
    if (!out.empty() && out.back() == '"') out.pop_back();
    text.swap(out);
    return true;
}

char *MppSubstituteMacros(char **text, AssocList *macros) {
    if (!text || !*text) return text ? *text : NULL;
    // Work happens on a copy, and the old string is freed only once the result is known to fit.
    std::string t = *text;
    if (!mpp_substitute_bounded(t, macros, kMppExpansionMax)) return NULL;
    heapstr_free(text);
    heapstr_append(text, t.c_str(), -1);
    if (!*text) heapstr_append(text, "", -1);
    return *text;
}
