// State and rules of one first-pass run, shared by the scanning rules and
// the directives.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "engine/preprocess/preprocess.h"

class AssocList;
struct zemloInterp;

namespace mpp {

inline bool is_word_char(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_';
}
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_line_end(char c) { return c == '\r' || c == '\n'; }

inline const int kBraceStackCapacity = 1000;
inline const int kMacroNameMax = 1024;
inline const int kMacroChainSteps = 100;

// s begins with word, compared without regard to ASCII case.
inline bool prefix_nocase(const char *s, const char *word) {
    for (; *word; s++, word++) {
        char a = *s, b = *word;
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace mpp

// One run of the first pass over one script text.
class MppFirstPass {
public:
    MppFirstPass(const char *script, AssocList *macros, MppCounters *c, std::string &out)
        : src(script), macros(macros), c(*c), out(out) {}
    ~MppFirstPass();

    bool run();

private:
    const char *src;
    size_t i = 0;
    AssocList *macros;
    MppCounters &c;
    std::string &out;
    std::vector<int> brace_lines;
    long unstored_braces = 0;   // open "{" past the stack's capacity
    int lines = 0;          // LFs read so far
    int nesting = 0;        // #if depth
    bool skip = false;
    bool in_quotes = false;
    size_t kept_blanks_end = 0;  // end of the blank run last found to stay
    bool stopped = false;
    bool fatal = false;
    size_t expanded = 0;    // bytes macros have put in so far
    zemloInterp *if_interp = nullptr;   // made when a directive first needs it
    zemloInterp *saved_global = nullptr;

    char at(size_t k) const { return src[k]; }
    int line() const { return lines + 1; }
    void stop() {
        c.error_line = line();
        stopped = true;
    }
    void emit(char ch) { out += ch; }
    char last_emitted() const { return out.empty() ? '\0' : out.back(); }
    void step();

    // Scanning rules (mpp_firstpass.cpp).
    void note_expand();
    bool block_comment();
    bool blank_run();
    bool macro_name();
    bool else_endif();
    bool continuation();
    bool escape();
    void line_feed();
    bool hash();
    void bracket(char ch);
    void drop_rest_of_line();
    bool expand(std::string &text);

    // Directives (mpp_directives.cpp); each starts with i at the "#".
    bool directive();
    std::string line_rest(size_t from) const;
    void define(size_t from);
    std::string quoted_define_value(size_t &k);
    std::string plain_define_value(size_t k) const;
    std::string finish_define_value(std::string value);
    void undef(size_t from);
    void ifdef(size_t from, bool want_defined);
    bool if_exec(size_t from, bool is_if);
    bool exit_directive(size_t from);
    void echo(size_t from);
    void deflist();
    std::string directive_name(size_t from) const;
    bool evaluate(const std::string &script, std::string &result);
};
