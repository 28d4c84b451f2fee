#include "engine/preprocess/mpp_secondpass.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/expr/expr_decompose.h"
#include "engine/expr/expr_normalise.h"
#include "incw/heapstr.h"

namespace {

const char kElseMarker = '\x05';   // the decomposer's stand-in for a ternary ":"

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void trim_blanks(std::string &s) {
    size_t b = 0;
    while (b < s.size() && is_blank(s[b])) b++;
    size_t e = s.size();
    while (e > b && is_blank(s[e - 1])) e--;
    s = s.substr(b, e - b);
}

// Removes the keyword and the blanks after it.
std::string after_keyword(std::string inside) {
    trim_blanks(inside);
    size_t k = 4;
    while (k < inside.size() && is_blank(inside[k])) k++;
    return inside.substr(k);
}

// Position of the character closing the group that opens at text[from].
size_t matching(const std::string &text, size_t from) {
    const char open = text[from], close = open == '[' ? ']' : '}';
    int depth = 0;
    for (size_t k = from; k < text.size(); k++) {
        if (text[k] == open) depth++;
        else if (text[k] == close && --depth == 0) return k;
    }
    return std::string::npos;
}

bool whole_brace_group(const std::string &s) {
    if (s.size() < 2 || s[0] != '{') return false;
    int depth = 0;
    for (size_t k = 0; k < s.size(); k++) {
        if (s[k] == '{') depth++;
        else if (s[k] == '}' && --depth == 0) return k == s.size() - 1;
    }
    return false;
}

// A word in double quotes alone, with no other quote inside it.
bool whole_quoted_word(const std::string &s) {
    return s.size() > 2 && s.front() == '"' && s.back() == '"' && s.find('"', 1) == s.size() - 1;
}

void mark_else_colons(std::string &s) {
    bool prev_kept_colon = false;
    for (size_t k = 1; k < s.size(); k++) {
        if (s[k] != ':') {
            prev_kept_colon = false;
            continue;
        }
        if (s[k - 1] == '$' || (s[k - 1] == ':' && prev_kept_colon)) {
            prev_kept_colon = true;
        } else {
            s[k] = kElseMarker;
            prev_kept_colon = false;
        }
    }
}

void drop_explain_switch(std::string &s) {
    static const char sw[] = "-explain";
    const size_t n = sizeof sw - 1;
    if (s.size() < n) return;
    for (size_t k = 0; k < n; k++)
        if (ascii_tolower((unsigned char)s[s.size() - n + k]) != sw[k]) return;
    s.erase(s.size() - n);
    trim_blanks(s);
}

class SecondPass {
public:
    SecondPass(std::string &text, AssocList *macros, MppCounters *c)
        : text(text), macros(macros), c(*c) {}
    bool run();

private:
    std::string &text;
    AssocList *macros;
    MppCounters &c;

    int line_at(size_t pos) const {
        int n = 1;
        for (size_t k = 0; k < pos && k < text.size(); k++)
            if (text[k] == '\n') n++;
        return n;
    }
    bool normalise(std::string &expr);
    bool rewrite_calc(const std::string &inside, std::string &out);
    bool rewrite_expr(const std::string &inside, std::string &out);
    bool bad_expression(size_t at);
};

// The rewritten text is gathered apart and takes the old one's place at the
// end: replacing each region in place would move the rest of a long script
// once for every expression in it.
bool SecondPass::run() {
    std::string result;
    size_t copied = 0;   // text before this is in result
    auto finish = [&] {
        result.append(text, copied, std::string::npos);
        text.swap(result);
    };
    for (size_t k = 0; k < text.size(); k++) {
        const char ch = text[k];
        if ((ch != '[' && ch != '{') || (k > 0 && text[k - 1] == '\\')) continue;
        size_t w = k + 1;
        while (w < text.size() && is_blank(text[w])) w++;
        const bool is_calc = text.compare(w, 4, "calc") == 0;
        if (!is_calc && text.compare(w, 4, "expr") != 0) continue;
        if (w + 4 >= text.size() || !is_blank(text[w + 4])) continue;
        size_t close = matching(text, k);
        if (close == std::string::npos) return bad_expression(w);
        std::string inside = text.substr(k + 1, close - k - 1), out;
        bool ok = is_calc ? rewrite_calc(inside, out) : rewrite_expr(inside, out);
        if (c.code) {
            finish();
            return true;
        }
        if (!ok) return bad_expression(w);
        result.append(text, copied, k + 1 - copied);
        result += out;
        copied = close;
        k = close;
    }
    finish();
    return true;
}

bool SecondPass::bad_expression(size_t at) {
    zemloReportError(NULL, "%s: Bad expression at line %li, near '%-.50s'\r\n", "Preprocessor",
                     (long)line_at(at), text.c_str() + at);
    return false;
}

// The normaliser over expr; a failure is reported and ends the run (-13).
bool SecondPass::normalise(std::string &expr) {
    char *t = NULL;
    heapstr_append(&t, expr.c_str(), -1);
    int rc = t ? aop(&t) : 2;
    if (rc == 1)
        zemloReportError(NULL, "%s: Improper combination of + or - in '%s'\r\n", "Preprocessor",
                         expr.c_str());
    else if (rc)
        zemloReportError(NULL, "%s: Failed to decompose expression '%s'\r\n", "Preprocessor",
                         expr.c_str());
    if (rc) c.code = -13;
    else expr = t;
    heapstr_free(&t);
    return rc == 0;
}

bool SecondPass::rewrite_calc(const std::string &inside, std::string &out) {
    std::string expr = after_keyword(inside);
    mark_else_colons(expr);
    if (whole_brace_group(expr)) expr = expr.substr(1, expr.size() - 2);
    drop_explain_switch(expr);
    if (expr.empty() || expr == "\"\"" || expr == "{}") {
        out = "expr {}";
        return true;
    }
    if (!normalise(expr)) return false;
    char *t = NULL;
    int rc = DecomposeExpression(expr.c_str(), &t, macros);
    out = t ? t : "";
    heapstr_free(&t);
    if (rc) return false;
    if (out.size() >= 2 && out.front() == '[' && out.back() == ']') out = out.substr(1, out.size() - 2);
    return true;
}

// The braces written around an expression stay: expr then reads the
// variables itself, and their values are operands, never script.
bool SecondPass::rewrite_expr(const std::string &inside, std::string &out) {
    std::string expr = after_keyword(inside);
    trim_blanks(expr);
    const bool braced = whole_brace_group(expr);
    if (braced) expr = expr.substr(1, expr.size() - 2);
    if (expr.empty()) {
        out = "expr {}";
        return true;
    }
    // The groups go inside the quotes: around them, the quoted word would end
    // inside a group, and "5 > 3 && 2 > 1" would read as one operand.
    const bool quoted = !braced && whole_quoted_word(expr);
    if (quoted) expr = expr.substr(1, expr.size() - 2);
    if (!normalise(expr)) return false;
    if (quoted) expr = "\"" + expr + "\"";
    out = braced ? "expr {" + expr + "}" : "expr " + expr;
    return true;
}

}  // namespace

bool mpp_second_pass(std::string &text, AssocList *macros, MppCounters *counters) {
    SecondPass pass(text, macros, counters);
    return pass.run();
}
