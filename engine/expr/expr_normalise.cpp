#include "engine/expr/expr_normalise.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "incw/heapstr.h"

// The number that tells the reporting place apart in the "aop@N" message;
// fixed, so that editing this file does not change what scripts see.
static const long kSiteNested = 233;

namespace {

using Tokens = std::vector<std::string>;
using Text = std::string_view;
constexpr size_t npos = Text::npos;

bool is_alnum(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool is_alpha(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool is_run_char(char c) { return is_alnum(c) || c == '$' || c == '.' || c == '_' || c == ':'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

bool has_plus_minus_run(Text s) {
    int run = 0;
    for (char c : s) {
        run = is_sign(c) ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

// Position of the character closing the group that opens at s[from], nesting
// counted; npos when it never closes.
size_t match_close(Text s, size_t from, char open, char close) {
    int depth = 0;
    for (size_t i = from; i < s.size(); i++) {
        if (s[i] == open) depth++;
        else if (s[i] == close && --depth == 0) return i;
    }
    return npos;
}

// Finds the ")" of each "(" in one text. A matched group is scanned once and
// then passed over; the first "(" found without a partner makes it build the
// table of every partner at once, so that a run of unclosed "(" is not
// rescanned to the end for each of them.
struct ParenPartners {
    Text s;
    std::vector<size_t> table;

    size_t of(size_t i) {
        if (table.empty()) {
            size_t end = match_close(s, i, '(', ')');
            if (end != npos) return end;
            build();
        }
        return table[i];
    }

    void build() {
        table.assign(s.size(), npos);
        std::vector<size_t> open;
        for (size_t i = 0; i < s.size(); i++) {
            if (s[i] == '(') {
                open.push_back(i);
            } else if (s[i] == ')' && !open.empty()) {
                table[open.back()] = i;
                open.pop_back();
            }
        }
    }
};

// Wraps the operands of && and || in parentheses, left to right: with k such
// operators the text opens k groups at its start, so "a&&b||c" becomes
// "((a)&&(b))||(c)". Built in one pass; long chains stay linear.
std::string group_logical(Text s) {
    auto is_logical = [&s](size_t i) {
        return (s[i] == '&' || s[i] == '|') && i + 1 < s.size() && s[i + 1] == s[i];
    };
    size_t k = 0;
    for (size_t i = 0; i < s.size(); i++)
        if (is_logical(i)) k++, i++;
    std::string acc(k, '(');
    acc.reserve(s.size() + 4 * k);
    bool open = false;
    for (size_t i = 0; i < s.size(); i++) {
        const char c = s[i];
        if (is_logical(i)) {
            acc += open ? "))" : ")";
            acc += c;
            acc += c;
            acc += '(';
            open = true;
            i++;
            continue;
        }
        acc += (c == '\t') ? ' ' : c;
    }
    if (open) acc += ')';
    return acc;
}

// Token comparisons without the library's general string comparison: a
// token is mostly one or two characters.
template <size_t N> bool is(const std::string &tok, const char (&lit)[N]) {
    return tok.size() == N - 1 && memcmp(tok.data(), lit, N - 1) == 0;
}

bool has_logical(Text s) { return s.find("&&") != npos || s.find("||") != npos; }

// Copies tokens while parenthesising each run of *, / and ** against the + or
// - before it. The + or - a run groups against is the last one outside a
// complete "(" inner ")" group, kept at hand instead of searched for.
class MultiplicativeGrouper {
public:
    Tokens out;

    void add(std::string &&taken) {
        const bool mul = is(taken, "*") || is(taken, "/") || is(taken, "**");
        if (mul && !open_) {
            if (!signs_.empty()) out.insert(out.begin() + signs_.back() + 1, "(");
            out.push_back(std::move(taken));
            open_ = true;
            return;
        }
        out.push_back(std::move(taken));
        const std::string &tok = out.back();
        if (is(tok, "+") || is(tok, "-")) {
            signs_.push_back(out.size() - 1);
        } else if (is(tok, ")") && out.size() >= 3 && is(out[out.size() - 3], "(") && !signs_.empty() &&
                   signs_.back() == out.size() - 2) {
            signs_.pop_back();   // the sign was the inside of a group
        }
        if (!mul && !keeps_group_open(tok)) open_ = false;
    }

private:
    bool open_ = false;
    std::vector<size_t> signs_;   // positions in out of the signs a run may group against

    static bool keeps_group_open(const std::string &tok) {
        const char c = tok[0];
        if (c == '$' || c == '*' || c == '/' || is_alnum(c)) return true;
        return is_sign(c) && tok.size() > 1 && is_alnum(tok[1]);
    }
};

struct Normaliser {
    int depth;
    int status = 0;   // 0 fine, 2 too deep or too long

    bool push(Tokens &t, std::string tok) {
        if ((int)t.size() >= ZEMLO_EXPR_MAX_TOKENS) {
            status = 2;
            return false;
        }
        t.push_back(std::move(tok));
        return true;
    }

    static size_t take_run(Text s, size_t i, std::string &out) {
        while (i < s.size() && is_run_char(s[i])) out += s[i++];
        return i;
    }

    // Returns 0, or 1 when a nested group holds a bad +/- run.
    int tokenise(Text s, Tokens &t) {
        ParenPartners partners{s, {}};
        bool opflag = false;
        size_t i = 0;
        while (i < s.size() && status == 0) {
            const char c = s[i];
            const char n = i + 1 < s.size() ? s[i + 1] : '\0';
            if (c == '[' || c == '{') {
                size_t end = match_close(s, i, c, c == '[' ? ']' : '}');
                if (end == npos) end = s.size() - 1;
                push(t, std::string(s.substr(i, end - i + 1)));
                i = end + 1;
            } else if (c == '(') {
                size_t end = partners.of(i);
                if (end == npos || end == i + 1) {
                    i++;
                    continue;
                }
                int rc = group(s.substr(i + 1, end - i - 1), t);
                if (rc) return rc;
                opflag = false;
                i = end + 1;
            } else if (is_alnum(c) || c == '$' || c == ':' || (c == '.' && is_alnum(n))) {
                std::string tok;
                i = take_run(s, i, tok);
                push(t, tok);
                opflag = false;
            } else if (is_sign(c) && (opflag || t.empty()) && (is_alnum(n) || n == '$')) {
                std::string tok = (c == '-') ? "-" : "";
                i = take_run(s, i + 1, tok);
                push(t, tok);
                opflag = false;
            } else if (int len = operator_length(s, i)) {
                push(t, std::string(s.substr(i, len)));
                opflag = true;
                i += len;
            } else if (c == ' ' || c == '\t') {
                size_t j = i;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) j++;
                push(t, std::string(j - i, ' '));
                i = j;
            } else {
                i++;   // quotes and stray closers do not survive
            }
        }
        return 0;
    }

    static int operator_length(Text s, size_t i) {
        const char c = s[i];
        const char n = i + 1 < s.size() ? s[i + 1] : '\0';
        static const char *const two[] = {"**", "<<", ">>", "&&", "||"};
        for (const char *op : two)
            if (c == op[0] && n == op[1]) return 2;
        if (n == '=' && strchr("+-*/^%&|!><", c)) return 2;
        if (c != '\0' && strchr("+-*/&|^%><!=,?", c)) return 1;
        return 0;
    }

    // A parenthesised group: normalised on its own, then either glued to the
    // function name before it or kept as "(", inner, ")".
    int group(Text inner_text, Tokens &t) {
        std::string inner;
        int rc = normalise(inner_text, inner);
        if (rc == 1) {
            printf("aop@%li: FATAL: Invalid +/- combination in '%.*s'\r\n", (long)kSiteNested,
                   (int)inner_text.size(), inner_text.data());
            return 1;
        }
        if (rc) {
            status = rc;
            return 0;
        }
        if (!t.empty() && is_alpha(t.back()[0])) {
            t.back() += "(" + inner + ")";
        } else {
            push(t, "(");
            push(t, std::move(inner));
            push(t, ")");
        }
        return 0;
    }

    static std::string join(const Tokens &t) {
        std::string out;
        if (!t.empty()) {
            const std::string &first = t[0];
            if (is(first, "-") ||
                (first[0] == '-' && first.size() > 1 && (is_alnum(first[1]) || first[1] == '(')))
                out = "0";
        }
        int open = 0;
        for (const std::string &tok : t) {
            if (is(tok, "+") || is(tok, "-")) {
                out.append(open, ')');
                open = 0;
            }
            if (is(tok, "(")) open++;
            else if (is(tok, ")") && open > 0) open--;
            out += tok;
        }
        out.append(open, ')');
        return out;
    }

    // Each level works on a view of its group inside the text above it, so
    // deep nesting costs the text's length per level and no copy of it.
    int normalise(Text text, std::string &out) {
        if (text.find_first_of("+-&|") == npos || has_plus_minus_run(text) ||
            depth >= ZEMLO_EXPR_MAX_DEPTH) {
            out.assign(text);
            if (text.find_first_of("+-&|") == npos) return 0;
            return has_plus_minus_run(text) ? 1 : 2;
        }
        depth++;
        // The outermost call groups every && and ||, wherever it stands; the
        // groups it makes are normalised as they are. Grouping them again at
        // each level would double the text for every operator.
        std::string grouped;
        if (depth == 1 && has_logical(text)) {
            grouped = group_logical(text);
            text = grouped;
        }
        // A token takes at least one character (a group three for two): the
        // list is sized once for a short text.
        Tokens tokens;
        tokens.reserve(text.size() < 64 ? text.size() + 2 : 64);
        int rc = tokenise(text, tokens);
        depth--;
        if (rc || status) {
            out.clear();
            return rc ? rc : status;
        }
        MultiplicativeGrouper grouper;
        grouper.out.reserve(tokens.size() + tokens.size() / 2 + 1);
        for (std::string &tok : tokens) grouper.add(std::move(tok));
        out = join(grouper.out);
        return 0;
    }
};

}  // namespace

int aop(char **textp) {
    if (!textp || !*textp) return 0;
    Normaliser n{0};
    std::string out;
    int rc = n.normalise(*textp, out);
    if (rc) return rc;
    if (out != *textp) {
        heapstr_free(textp);
        heapstr_append(textp, out.c_str(), -1);
    }
    return 0;
}

int HasTopLevelComma(const char *text) {
    int depth = 0;
    for (const char *p = text; p && *p; p++) {
        if (*p == '(') depth++;
        else if (*p == ')') depth--;
        else if (*p == ',' && depth <= 0) return 1;
    }
    return 0;
}

int SplitTopLevel(const char *text, char ***list, char separator) {
    if (!text || !list || *list) return 0;
    std::vector<std::string> pieces;
    std::string cur;
    int depth = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '(') depth++;
        else if (*p == ')') depth--;
        if (*p == separator && depth <= 0) {
            if (!cur.empty()) pieces.push_back(cur);
            cur.clear();
            continue;
        }
        cur += *p;
    }
    if (!cur.empty()) pieces.push_back(cur);
    if (pieces.empty()) return 0;
    char **arr = (char **)calloc(pieces.size(), sizeof(char *));
    if (!arr) return 0;
    for (size_t i = 0; i < pieces.size(); i++) heapstr_append(&arr[i], pieces[i].c_str(), -1);
    *list = arr;
    return (int)pieces.size();
}
