// The tokeniser: tokens are stretches of the script text with a type; nothing
// is copied, substituted or unescaped here.
#include "engine/eval/tokeniser.h"

#include <ctype.h>


static inline void consume(zemloParser *p) {
    p->p++;
    p->len--;
}

static inline bool is_blank_tab_cr(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The starting type PT_EOL makes the beginning of the script count as the start of a command, so a
// # there opens a comment. Null text gets length 0, and the first zemloGetToken then yields
// PT_EOF.
int zemloInitParser(zemloParser *parser, const char *text) {
    int n = 0;
    if (text)
        while (text[n]) n++;
    parser->text = text;
    parser->p = text;
    parser->len = n;
    parser->start = nullptr;
    parser->end = nullptr;
    parser->type = PT_EOL;
    parser->insidequote = 0;
    parser->has_subscript = 0;
    parser->sub_start = nullptr;
    parser->sub_end = nullptr;
    parser->sub_len = 0;
    return 0;
}

int zemloParseEol(zemloParser *p) {
    p->start = p->p;
    while (p->len > 0 && (*p->p == ' ' || *p->p == '\t' || *p->p == '\r' || *p->p == '\n' ||
                          *p->p == ';'))
        consume(p);
    p->end = p->p - 1;
    p->type = PT_EOL;
    return 0;
}

// Stops before the newline and leaves type at PT_EOL, so zemloGetToken goes on to read the newline
// as an ordinary end of command. A backslash before the newline does not continue the comment.
int zemloParseComment(zemloParser *p) {
    while (p->len > 0 && *p->p != '\n') consume(p);
    return 0;
}

// Matches the opening brace by depth, passing over escaped characters and not counting braces
// inside double quotes: {a "}" b} is one token, a "}" b. It returns 1 only for {*} followed by a
// blank or tab; text that runs out first gives a token reaching to its end.
int zemloParseBrace(zemloParser *p) {
    consume(p);
    p->start = p->p;
    int depth = 1;
    bool inquote = false;
    for (;;) {
        if (p->len >= 2 && p->p[0] == '\\' && p->p[1] == '\\') {
            consume(p);
            consume(p);
            continue;
        }
        if (p->len > 0 && *p->p == '"') {
            inquote = !inquote;
            consume(p);
            continue;
        }
        if (p->len >= 2 && *p->p == '\\') {
            consume(p);
            consume(p);
            continue;
        }
        if (p->len == 0 || *p->p == '}') {
            if (!inquote) depth--;
            if (depth == 0 || p->len == 0) break;
            consume(p);
            continue;
        }
        // The token is left empty, and PT_EXPAND lets zemloParseString take what follows as the
        // start of a word, so a brace or quote there still opens one.
        if (*p->p == '*' && p->p == p->start && p->len >= 2 && p->p[1] == '}') {
            consume(p);
            consume(p);
            if (p->len > 0 && (*p->p == ' ' || *p->p == '\t')) return 1;
            p->start = p->p;
            p->end = p->p - 1;
            p->type = PT_EXPAND;
            return 0;
        }
        if (*p->p == '{' && !inquote) depth++;
        consume(p);
    }
    p->end = p->p - 1;
    if (p->len > 0) consume(p);
    p->type = PT_STR;
    return 0;
}

// Brackets are ignored while braces is above zero, so [set x {]}] gives set x {]}. Quotes suspend
// only the counting of braces; a bracket inside quotes still counts.
int zemloParseCommand(zemloParser *p) {
    consume(p);
    p->start = p->p;
    int level = 1, braces = 0;
    bool inquote = false;
    while (p->len > 0) {
        char c = *p->p;
        if (c == '"') {
            inquote = !inquote;
        } else if (c == '[' && braces == 0) {
            level++;
        } else if (c == ']' && braces == 0) {
            if (--level == 0) break;
        } else if (c == '\\') {
            if (p->len > 1) consume(p);
        } else if (c == '{' && !inquote) {
            braces++;
        } else if (c == '}' && !inquote && braces > 0) {
            // A stray } must not take the count below zero, since brackets are matched only while
            // it is exactly 0.
            braces--;
        }
        consume(p);
    }
    p->end = p->p - 1;
    if (p->len > 0 && *p->p == ']') consume(p);
    p->type = PT_CMD;
    return 0;
}

static inline bool is_name_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return isalnum(u) || c == '.' || c == '_';
}

// 1-based position of the ")" that closes the "(" at s (nesting counted),
// looking no further than len characters; 0 when there is none.
static int match_paren(const char *s, int len) {
    int depth = 0;
    for (int i = 0; i < len; i++) {
        if (s[i] == '(')
            depth++;
        else if (s[i] == ')' && --depth == 0)
            return i + 1;
    }
    return 0;
}

// start lies after the first $, and further ones stay in the token, so $$a yields $a. The brace
// form keeps its braces, ${a b} yielding {a b}, and looks for no subscript. Returns 1 for a
// parenthesis straight after the dollars or an unclosed brace. The other parse functions do not
// reset has_subscript, so read it only after PT_VAR.
int zemloParseVar(zemloParser *p) {
    p->has_subscript = 0;
    const char *dollar = p->p;
    consume(p);
    p->start = p->p;
    while (p->len > 0 && *p->p == '$') consume(p);
    if (p->len > 0 && (*p->p == '(' || *p->p == ')')) return 1;
    if (p->len >= 2 && p->p[0] == ':' && p->p[1] == ':') {
        consume(p);
        consume(p);
    }
    const char *name_start = p->p;
    for (;;) {
        if (p->len > 0 && *p->p == '{') {
            int depth = 0;
            for (;;) {
                if (p->len == 0) return 1;
                char c = *p->p;
                if (c == '{') {
                    depth++;
                } else if (c == '}') {
                    if (depth == 1) {
                        p->end = p->p;
                        consume(p);
                        p->type = PT_VAR;
                        return 0;
                    }
                    depth--;
                }
                consume(p);
            }
        }
        if (p->len > 0 && is_name_char(*p->p)) {
            consume(p);
            continue;
        }
        // Two colons join parts of a name, but three in a row end it: $a:::b reads only a.
        if (p->len >= 2 && p->p[0] == ':' && p->p[1] == ':' && (p->len < 3 || p->p[2] != ':')) {
            consume(p);
            consume(p);
            continue;
        }
        break;
    }
    if (p->p == name_start) {
        // A "$" that starts no name stands for itself, with whatever it consumed.
        p->start = dollar;
        p->end = p->p - 1;
        p->type = PT_STR;
        return 0;
    }
    p->end = p->p - 1;
    p->type = PT_VAR;
    if (p->len > 0 && *p->p == '(') {
        // For $a(i) match_paren gives 3, so sub_len is 1, while start to end cover the name alone.
        // With no closing ) the ( is left for the next token as plain text.
        int m = match_paren(p->p, p->len);
        if (m > 1) {
            p->has_subscript = 1;
            p->sub_start = p->p + 1;
            p->sub_end = p->p + m - 1;
            p->sub_len = m - 2;
            for (int i = 0; i < m; i++) consume(p);
        }
    }
    return 0;
}

// After PT_VAR or PT_CMD the word is still going on, so a { there is plain text. insidequote
// outlives the call because a quoted word is cut at its variables and commands: "a $b" gives
// PT_ESC with a and its blank, PT_VAR with b, then an empty PT_ESC that takes the closing quote.
int zemloParseString(zemloParser *p) {
    int prev = p->type;
    if (prev == PT_SEP || prev == PT_EOL || prev == PT_STR || prev == PT_ESC ||
        prev == PT_EXPAND) {
        if (p->len > 0 && *p->p == '{') return zemloParseBrace(p);
        if (p->len > 0 && *p->p == '"') {
            p->insidequote = 1;
            consume(p);
        }
    }
    p->start = p->p;
    while (p->len > 0) {
        char c = *p->p;
        if (c == '\\' && p->len >= 2) {
            char n = p->p[1];
            if (p->insidequote) {
                if (n == ' ' || n == '"' || n == '$' || n == '(' || n == ')' || n == '[' ||
                    n == '\\' || n == ']' || n == '{' || n == '}') {
                    consume(p);
                    consume(p);
                    continue;
                }
                consume(p);
                continue;
            }
            consume(p);
            consume(p);
            if (n == ' ' && p->len > 0) consume(p);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
            if (!p->insidequote) {
                p->end = p->p - 1;
                p->type = PT_ESC;
                return 0;
            }
            consume(p);
            continue;
        }
        if (c == '"') {
            if (p->insidequote) {
                if (p->len >= 2 && p->p[1] == ')')
                    p->end = p->p;
                else
                    p->end = p->p - 1;
                consume(p);
                p->insidequote = 0;
                p->type = PT_ESC;
                return 0;
            }
            p->insidequote = 1;
            consume(p);
            continue;
        }
        if (c == '$' || c == '[') {
            // A $ or [ just before a quote stays text, so "cost $" keeps its last character.
            if (p->len >= 2 && p->p[1] == '"') {
                consume(p);
                continue;
            }
            p->end = p->p - 1;
            p->type = PT_ESC;
            return 0;
        }
        consume(p);
    }
    p->end = p->p - 1;
    p->type = PT_ESC;
    return 0;
}

// On entry type still holds the previous token's type, which steers the choices below. The script
// puts a gives PT_ESC, PT_SEP, PT_ESC, PT_EOL, PT_EOF: the last command is closed even without a
// newline.
int zemloGetToken(zemloParser *p) {
    while (p->len > 0) {
        char c = *p->p;
        if (is_blank_tab_cr(c) && !p->insidequote) {
            p->start = p->p;
            bool newline = false;
            while (p->len > 0 &&
                   (*p->p == ' ' || *p->p == '\t' || *p->p == '\r' || *p->p == '\n')) {
                if (*p->p == '\r' || *p->p == '\n') newline = true;
                consume(p);
            }
            p->end = p->p - 1;
            // Blanks after a PT_EOL keep that type, so an indented # still starts a comment.
            p->type = (newline || p->type == PT_EOL) ? PT_EOL : PT_SEP;
            return 0;
        }
        if ((c == '\n' || c == ';') && !p->insidequote) return zemloParseEol(p);
        if (c == '#' && p->type == PT_EOL) {
            zemloParseComment(p);
            continue;
        }
        if (c == '$') return zemloParseVar(p);
        if (c == '[') return zemloParseCommand(p);
        return zemloParseString(p);
    }
    p->start = p->p;
    p->end = p->p - 1;
    p->type = (p->type == PT_EOL || p->type == PT_EOF) ? PT_EOF : PT_EOL;
    return 0;
}
