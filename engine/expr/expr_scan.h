// The reading of an expression's text that both of its ways follow: the
// scanner (engine/expr/expr_infix.cpp), which runs each operator as it comes to
// it, and the compiler (engine/compiled/expr_compile.cpp), which writes an
// instruction instead. The grammar is here once; each way gives what differs
// (what an operand is, what applying an operator does, what a failure
// reports).
#pragma once

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/expr/expr_operators.h"
#include "incw/texttest.h"

namespace exprscan {

inline bool is_operand_char(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '.' || c == '$' ||
           c == '_' || c == ':';
}
inline bool is_alpha(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The length of the subscripted reference $name(...) that starts a word at
// s (prev the byte before it), or 0. The scanner takes it as one operand and
// eval substitutes it, so the working copy keeps it as it stands: a
// bracketed command in its subscript runs when eval reads the element, as it
// does anywhere else, and never leaves a placeholder inside a variable's name.
inline size_t subscripted_reference(const char *s, char prev) {
    if (*s != '$' || is_operand_char(prev)) return 0;
    const char *q = s + 1;
    while (is_operand_char(*q)) q++;
    if (*q != '(') return 0;
    const int end = match_bracket(q, '(', ')');
    return end > 0 ? (size_t)(q - s) + (size_t)end : 0;
}

// The working copy of text (what the scan reads): braces dropped around
// their text, a subscripted reference kept whole, and each bracketed command
// handed to bracket(inner), which appends what stands for its value and
// answers 0, or a code that ends the copy (answered here). An empty bracket
// pair is a blank, as is the end of each command.
template <class Bracket>
int working_copy(const char *text, std::string &copy, Bracket &&bracket) {
    char prev = '\0';
    for (const char *s = text; *s;) {
        if (*s == '{' && prev != '\\' && prev != '$') {
            int end = match_bracket(s, '{', '}');
            size_t len = end > 0 ? (size_t)end : strlen(s);
            copy.append(s + 1, len - 1);
            s += len;
            prev = copy.empty() ? '\0' : copy.back();
            continue;
        }
        if (const size_t ref = *s == '$' ? subscripted_reference(s, prev) : 0) {
            copy.append(s, ref);
            s += ref;
            prev = s[-1];
            continue;
        }
        if (*s == '[' && prev != '\\') {
            int end = match_bracket(s, '[', ']');
            if (end <= 2) {
                copy += ' ';
                s += (end == 2) ? 2 : 1;
                prev = ' ';
                continue;
            }
            if (const int rc = bracket(std::string(s + 1, (size_t)end - 2))) return rc;
            copy += ' ';
            s += end;
            prev = ' ';
            continue;
        }
        copy += *s;
        prev = *s++;
    }
    return 0;
}

// One level of the scan, one character position at a time (step): operands
// are read into word and pushed, an operator read is pending until its
// operands are held, groups and function arguments are levels of their own,
// "?" splits the rest into two branches. Level (the way) gives:
//   int take_value()          a value the working copy holds at p: -1 none
//                             there, 1 taken (pushed), 0 the scan ends
//   size_t value_length(q)    the length of such a value at q, or 0
//   bool started() const      whether word holds an operand being read
//   void start_word()         one begins
//   void push(Operand), void push_word(), Operand literal(text)
//   bool apply(op, args)      false ends the scan
//   bool function_call()      word is a name followed by "("
//   void group_value(inner, close)  the group at p (its ")" at p + close)
//   bool ternary()            "?" pending: the branches (take_branches)
//   bool bad_operator(op, arity), bool missing_operand(arity)  false
//   void look_up(Operand)     the last operand, alone, at the end
template <class Level, class Operand>
class InfixScan {
protected:
    explicit InfixScan(const char *p) : p(p) {}

    const char *p;
    std::vector<Operand> stack;
    char pending[4] = "";
    Operand word;

    Level &self() { return *static_cast<Level *>(this); }

    Operand pop() {
        Operand o = std::move(stack.back());
        stack.pop_back();
        return o;
    }

    // One character position; false ends the scan.
    bool step() {
        if (strcmp(pending, "?") == 0 && !stack.empty()) return self().ternary();
        const int taken = self().take_value();
        if (taken >= 0) return taken == 1;
        const char ch = *p;
        if (!self().started() && ch == '"') {
            quoted_operand();
            return true;
        }
        if (is_operand_char(ch)) {
            operand_char();
            return true;
        }
        if (self().started() && is_alpha(word.text[0]) && !word.value && ch == '(') return self().function_call();
        if (self().started()) self().push_word();
        else if (ch == '}') self().push(self().literal("{}"));
        bool negative = false;
        if (*p == '-' && p[1] != '(' && (stack.empty() || pending[0]) && stack.size() <= 1) {
            negative_literal();
            negative = true;
        }
        if (!apply_pending()) return false;
        if (!negative && *p != '(' && !pending[0]) {
            if (!read_operator()) return false;
            if (!*p) return true;
        }
        if (*p == '(') group();
        if (*p) p++;
        return true;
    }

    void quoted_operand() {
        const char *q = p + 1;
        while (*q && *q != '"') q++;
        self().start_word();
        word.text.assign(p, (size_t)(q - p) + (*q ? 1 : 0));
        p = *q ? q + 1 : q;
    }

    void operand_char() {
        self().start_word();
        if (*p == '$' && p[1] == '{') {
            int end = match_bracket(p + 1, '{', '}');
            size_t len = end > 0 ? (size_t)end + 1 : strlen(p);
            word.text.append(p, len);
            p += len;
            return;
        }
        word.text += *p++;
        // A subscripted reference $name(...) stays one operand.
        if (*p == '(' && word.text[0] == '$') {
            int end = match_bracket(p, '(', ')');
            if (end > 0) {
                word.text.append(p, (size_t)end);
                p += end;
            }
        }
    }

    void negative_literal() {
        static const char run[] = "0123456789.$abcdefghijklmnopqrstuvwxyz_";
        const char *q = p + 1;
        while (*q && strchr(run, *q)) q++;
        self().push(self().literal(std::string(p, (size_t)(q - p))));
        p = q - 1;
    }

    bool apply_pending() {
        if (!pending[0]) return true;
        if (strcmp(pending, ",") == 0) {
            pending[0] = '\0';
            return true;
        }
        const int arity = zemloOperatorArity(pending);
        if (arity == 1 && !stack.empty()) return self().apply(pending, {pop()});
        if (arity == 2 && stack.size() >= 2) {
            Operand right = pop();
            Operand left = pop();
            return self().apply(pending, {std::move(left), std::move(right)});
        }
        return true;
    }

    bool read_operator() {
        char buf[4];
        int len = 0;
        const char *q = p;
        while (is_blank(*q)) q++;
        if (!zemloReadOperator(q, buf, &len)) {
            // The blanks before q would each find the same: step over them at
            // once, or a long run of blanks costs its length squared.
            if (q > p) p = q - 1;
            return true;
        }
        if (len == 0) {
            p = q;
            return true;
        }
        const int arity = zemloOperatorArity(buf);
        if (arity < 1 || arity > 3) return self().bad_operator(buf, arity);
        strcpy(pending, buf);
        p = q + len - 1;
        const char *rest = p + 1;
        while (is_blank(*rest)) rest++;
        if (!*rest) p = rest;
        return true;
    }

    void group() {
        self().push_word();
        int end = match_bracket(p, '(', ')');
        size_t close = end > 0 ? (size_t)end - 1 : strlen(p);  // the ")" or the end
        const std::string inner(p + 1, close > 0 ? close - 1 : 0);
        if (!inner.empty()) self().group_value(inner, close);
        p += close;
    }

    // The two branches of "cond ? then : else" (the condition popped), p
    // then at the end of the text.
    void take_branches(std::string &then_part, std::string &else_part) {
        while (is_blank(*p)) p++;
        const char *q = p;
        bool quoted = false, braced = false;
        while (*q) {
            if (const size_t used = self().value_length(q)) {
                q += used;
                continue;
            }
            if (*q == '"') quoted = !quoted;
            else if (!quoted && *q == '{') braced = true;
            else if (!quoted && *q == '}') braced = false;
            else if (*q == '$' && q[1] == ':' && q[2] == ':') q += 2;
            else if (*q == ':' && !quoted && !braced) break;
            q++;
        }
        then_part.assign(p, (size_t)(q - p));
        if (*q == ':') {
            const char *e = q + 1;
            while (is_blank(*e)) e++;
            else_part = e;
        }
        p += strlen(p);
    }

    // End of the text: the pending operator takes what is held.
    bool finish() {
        self().push_word();
        const int arity = pending[0] ? zemloOperatorArity(pending) : 0;
        if (pending[0] && strcmp(pending, ",") == 0) {
            pending[0] = '\0';
        } else if (arity == 1) {
            if (stack.empty()) return self().missing_operand(1);
            return self().apply(pending, {pop()});
        } else if (arity == 2) {
            if (stack.size() >= 2) return apply_pending();
            if ((strcmp(pending, "+") == 0 || strcmp(pending, "-") == 0) && stack.size() == 1)
                return self().apply(pending, {self().literal("0"), pop()});
            return self().missing_operand(2);
        }
        if (pending[0] || stack.empty()) return true;
        self().look_up(pop());
        return true;
    }
};

}  // namespace exprscan
