/*
 * Recognises the operators of infix text and tells how many operands each takes. zemloReadOperator
 * turns the start of a text into an operator string in the caller's buffer and reports how many
 * source characters it used, and zemloOperatorArity classifies such a string. The scan calls them
 * in that order and refuses an operator whose arity is not 1 to 3.
 */
#include "engine/expr/expr_operators.h"

#include <string.h>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// strchr also finds the terminating zero, so without the first test the end of a text would belong
// to every set.
bool in_set(char c, const char *set) { return c != '\0' && strchr(set, c) != NULL; }

const char *const kWordOperators[] = {"eq", "ne", "lt", "le", "gt", "ge"};

bool is_word_operator(const char *s) {
    for (const char *w : kWordOperators) {
        if (s[0] == w[0] && s[1] == w[1]) return true;
    }
    return false;
}

char *put(char *buf, int *len, const char *op, int consumed) {
    strcpy(buf, op);
    if (len) *len = consumed;
    return buf;
}

}  // namespace

char *zemloReadOperator(const char *text, char *buf, int *len) {
    if (len) *len = 0;
    if (!buf) return NULL;
    buf[0] = '\0';
    if (!text) return NULL;
    while (is_blank(*text)) text++;
    const char c = text[0];
    if (c == '\0') return NULL;
    const char n = text[1];
    const char single[2] = {c, '\0'};
    const char pair[3] = {c, n, '\0'};

    if (c == '*' && n == '*') return put(buf, len, "**", 2);
    if (in_set(c, "*/%")) return n == '=' ? put(buf, len, pair, 2) : put(buf, len, single, 1);
    if ((c == '+' && n == '-') || (c == '-' && n == '+')) return put(buf, len, "-", 2);
    // Only the first minus is taken: "5--3" gives "-" and leaves "-3" to be read as a negative
    // operand.
    if (c == '-' && n == '-') return put(buf, len, "-", 1);
    if (c == '+' && n == '+') return put(buf, len, "+", 1);
    if (in_set(c, "~^+-&|<>=!?,")) {
        if (n == '-') return put(buf, len, single, 1);
        if (in_set(n, "+&|<>=*")) return put(buf, len, pair, 2);
        return put(buf, len, single, 1);
    }
    // The blank after the word is required, so a name such as "lens" is not read as "le".
    if (in_set(c, "enlg") && is_word_operator(text) && is_blank(text[2]))
        return put(buf, len, pair, 2);
    return NULL;
}

int zemloOperatorArity(const char *op) {
    if (!op) return 0;
    while (is_blank(*op)) op++;
    const char c = op[0];
    if (c == '\0') return 0;
    if (in_set(c, "-^+/*%&|<>=!")) {
        if (op[1] == '*') return 2;
        if (op[1] == '+') return 1;
        if (c == '!' && op[1] != '=') return 1;
        return 2;
    }
    if (c == '~' || c == ',') return 1;
    if (c == '?') return 3;
    if (is_word_operator(op) && (op[2] == '\0' || is_blank(op[2]))) return 2;
    return 0;
}
