#include "engine/preprocess/mpp_firstpass.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/options.h"
#include "engine/eval/eval.h"
#include "engine/preprocess/mpp_firstpass_impl.h"
#include "engine/preprocess/preprocess_builtins.h"
#include "incw/assoclist.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/hexbytes.h"
#include "incw/radix.h"



using namespace mpp;

bool mpp_first_pass(const char *script, AssocList *macros, MppCounters *counters, short eval_if,
                    std::string &out) {
    (void)eval_if;
    MppFirstPass pass(script, macros, counters, out);
    return pass.run();
}

bool MppFirstPass::run() {
    zemlo_expand_line = 0;
    while (src[i] && !stopped && !fatal) step();
    c.nesting = nesting;
    c.open_brace_line = brace_lines.empty() ? c.open_brace_line : brace_lines.back();
    return !fatal;
}

void MppFirstPass::step() {
    note_expand();
    if (block_comment() || blank_run() || macro_name() || else_endif()) return;
    const char ch = at(i);
    if (skip) {
        if (ch == '\n') lines++;
        i++;
        return;
    }
    if (continuation() || escape()) return;
    if (ch == '\n') return line_feed();
    if (!in_quotes && ch == '#' && last_emitted() != '#' && hash()) return;
    if (ch == '"') {
        in_quotes = !in_quotes;
        c.quotes++;
    } else if (!in_quotes) {
        bracket(ch);
        if (stopped) return;
    }
    emit(ch);
    i++;
}

// {* } anywhere except at the very start or after a backslash.
void MppFirstPass::note_expand() {
    if (i > 0 && at(i) == '{' && at(i + 1) == '*' && at(i + 2) == '}' && at(i - 1) != '\\')
        zemlo_expand_line = lines;
}

bool MppFirstPass::block_comment() {
    if (in_quotes || at(i) != '/' || at(i + 1) != '*') return false;
    const char *end = strstr(src + i + 2, "*/");
    size_t stop_at = end ? (size_t)(end - src) + 2 : strlen(src);
    for (size_t k = i; k < stop_at; k++)
        if (at(k) == '\n') lines++;
    i = stop_at;
    return true;
}

// Blanks before a line end, or before a # that starts no built-in name, go.
// A run that stays is copied a blank at a time; its end is remembered so
// that the rest of it is not read again at every blank.
bool MppFirstPass::blank_run() {
    if (in_quotes || !is_blank(at(i)) || i < kept_blanks_end) return false;
    size_t k = i;
    while (is_blank(at(k))) k++;
    const char next = at(k);
    if (is_line_end(next) || (next == '#' && !mpp_builtin_at(src + k, 1))) {
        i = k;
        return true;
    }
    kept_blanks_end = k;
    return false;
}

bool MppFirstPass::macro_name() {
    if (in_quotes || skip || macros->count < 2 || !is_word_char(at(i))) return false;
    if (i > 0 && is_word_char(at(i - 1))) return false;
    size_t k = i;
    while (at(k) && !strchr("'\r\n\t}]) ", at(k)) && k - i < (size_t)kMacroNameMax) k++;
    if (!at(k) || k == i || strchr("'\r\n\t}]) ", at(k)) == NULL) return false;
    std::string name(src + i, k - i);
    macros->set_str("__LINE__", std::to_string(line()).c_str());
    const char *value = macros->get_str(name.c_str());
    if (!value) return false;
    for (int steps = 0; steps < kMacroChainSteps; steps++) {
        const char *next = macros->get_str(value);
        if (!next || next == value) break;
        value = next;
    }
    if (!*value) return false;
    std::string text = value;
    i = k;
    if (expand(text)) out += text;
    return true;
}

// Substitutes the macros in text within what is left of the run's budget;
// past it the run stops with kMppTooLong.
bool MppFirstPass::expand(std::string &text) {
    if (!mpp_substitute_bounded(text, macros, kMppExpansionMax - expanded)) {
        c.code = kMppTooLong;
        stop();
        return false;
    }
    expanded += text.size();
    return true;
}

bool MppFirstPass::else_endif() {
    if (in_quotes || at(i) != '#' || last_emitted() == '#') return false;
    const char *p = src + i + 1;
    const bool is_else = prefix_nocase(p, "else");
    if (!is_else && !prefix_nocase(p, "endif")) return false;
    c.last_directive_line = line();
    if (is_else) {
        skip = !skip;
    } else {
        skip = false;
        if (--nesting != 0) {
            stop();
            return true;
        }
    }
    drop_rest_of_line();
    return true;
}

bool MppFirstPass::continuation() {
    if (at(i) != '\\') return false;
    const char n = at(i + 1);
    if (is_line_end(n)) {
        i++;
        while (is_line_end(at(i))) {
            if (at(i) == '\n') lines++;
            i++;
        }
        return true;
    }
    if (n == '#') {
        emit('#');
        i += 2;
        return true;
    }
    return false;
}

bool MppFirstPass::escape() {
    if (at(i) != '\\' || at(i + 1) == '\0') return false;
    const char n = at(i + 1);
    if (!opt_escape) {
        emit('\\');
        emit(n);
        if (n == '\n') lines++;
        i += 2;
        return true;
    }
    static const char simple[] = "abfnrtv";
    static const char control[] = "\a\b\f\n\r\t\v";
    if (const char *s = strchr(simple, n)) {
        emit(control[s - simple]);
        i += 2;
        return true;
    }
    if (n == 'x') {
        int count = 0;
        int value = parse_hex_byte(src + i + 2, &count);
        if (count == 0) {
            c.escape_error = 1;
            c.escape_error_line = line();
        } else if (value == 0) {
            out += "\\x00";
        } else if (value == 0x22) {
            out += "\\x22";
        } else {
            emit((char)value);
        }
        i += 2 + count;
        return true;
    }
    if (n >= '0' && n <= '7') {
        int count = 0;
        int value = parse_octal_escape(src + i + 1, &count);
        emit(value == 0 ? '?' : (char)value);
        i += 1 + count;
        return true;
    }
    // An escaped quote or backslash goes through as written. Before any other
    // character, brackets included, the backslash is ordinary and the
    // character is read as usual, so a bracket after it is counted.
    if (n == '"' || n == '\\') {
        emit('\\');
        emit(n);
        i += 2;
        return true;
    }
    emit('\\');
    i++;
    return true;
}

void MppFirstPass::line_feed() {
    lines++;
    i++;
    if ((c.quotes & 1) && !in_quotes) {
        printf("Error: Quote mismatch near line %li (Count:%li)\r\n", (long)lines, (long)c.quotes);
        printf("       Check \\\\path escapes, \\\" combinations and mismatched \"quotes\r\n");
        c.error_line = lines;
        fatal = true;
        return;
    }
    if (last_emitted() != '\n') emit('\n');
}

// Drops the rest of a comment or directive line, its line end included, and
// ends the emitted line once.
void MppFirstPass::drop_rest_of_line() {
    while (at(i) && at(i) != '\n') i++;
    if (!out.empty() && last_emitted() != '\n') out += "\r\n";
}

bool MppFirstPass::hash() {
    const char *p = src + i;
    if (mpp_builtin_at(p, 0)) {
        int available = 1;
        out += mpp_builtin_value(p, line(), &available);
        i += 9;
        return true;
    }
    const char n = at(i + 1);
    if (n != '#' && !is_blank(n) && directive()) return true;
    drop_rest_of_line();   // a comment
    return true;
}

void MppFirstPass::bracket(char ch) {
    switch (ch) {
        case '{':
            c.braces_open++;
            // Beyond the stack's room a brace is only counted: its "}" closes
            // it without popping, so deep nesting keeps its balance and the
            // lines of the outer braces.
            if ((int)brace_lines.size() < kBraceStackCapacity) brace_lines.push_back(line());
            else unstored_braces++;
            break;
        case '}':
            c.braces_close++;
            c.last_close_brace_line = line();
            if (unstored_braces > 0) {
                unstored_braces--;
                break;
            }
            if (brace_lines.empty()) {
                stopped = true;   // more "}" than "{": the counts tell the driver
                return;
            }
            c.open_brace_line = brace_lines.back();
            brace_lines.pop_back();
            break;
        case '[':
            c.brackets_open++;
            c.last_open_bracket_line = line();
            break;
        case ']':
            c.brackets_close++;
            c.last_close_bracket_line = line();
            break;
        case '(':
            c.parens_open++;
            break;
        case ')':
            c.parens_close++;
            break;
        default:
            break;
    }
}
