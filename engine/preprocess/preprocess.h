// The macro preprocessor every script passes through before it runs:
// comments, # directives, macros, escapes and bracket checks, then a
// rewrite of [calc ...] and [expr ...] into faster forms.
#pragma once

#include <stddef.h>

#include <string>

class AssocList;

// What macros may put in place of their names over one run, in bytes: a
// macro whose value repeats another macro's name grows the text with the
// square of its length, and a run that passes this fails with kMppTooLong.
const size_t kMppExpansionMax = size_t(16) << 20;
const int kMppTooLong = -14;

// Rewrites *script in place. Returns the new length (>= 1) on success, or 0
// or a negative code on failure (the reason has been printed).
int zemloPreprocess(char **script, const char *name, short eval_if, short flag);

// Counters the first pass keeps; handed back to the driver.
struct MppCounters {
    int braces_open = 0, braces_close = 0;
    int brackets_open = 0, brackets_close = 0;
    int parens_open = 0, parens_close = 0;
    int last_open_bracket_line = 0, last_close_bracket_line = 0;
    int open_brace_line = 0;     // innermost unclosed {, else the last popped one
    int last_close_brace_line = 0;
    int quotes = 0;
    int nesting = 0;
    int error_line = 0;          // 1-based; 0 none
    int escape_error = 0;
    int escape_error_line = 0;
    int last_directive_line = 0;
    int code = 0;                // -12 (#exit with text after it), -13 (normaliser) or kMppTooLong
};

// Both passes. Returns the rewritten text (a heap string) or NULL after a
// fatal error; the counters say why.
char *MppPreprocess(const char *script, MppCounters *counters, short eval_if);

// Replaces each word of *text that names a macro by its value (one lookup,
// no chain) and drops one leading and one trailing double quote. A result
// longer than kMppExpansionMax leaves *text as it was and returns NULL.
char *MppSubstituteMacros(char **text, AssocList *macros);
// The same on text; false (text unchanged) when the result would pass limit bytes.
bool mpp_substitute_bounded(std::string &text, AssocList *macros, size_t limit);
