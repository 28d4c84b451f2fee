// The expression normaliser: groups an infix text so that a strictly
// left-to-right evaluator gets the usual precedence, plus the top-level
// comma helpers the decomposer uses.
#pragma once

// Rewrites *textp (a heap string, possibly replaced). Returns 0 (done), 1
// (three or more "+"/"-" in a row) or 2 (the text is nested too deeply or
// has too many tokens to normalise).
int aop(char **textp);

// 1 when a comma stands outside parentheses, else 0.
int HasTopLevelComma(const char *text);

// Splits text at separator outside parentheses into *list (must be NULL on
// entry; an argument array of heap strings), dropping empty pieces. Returns
// the count.
int SplitTopLevel(const char *text, char ***list, char separator);

// Nesting and size bounds shared by the expression routines.
enum {
    ZEMLO_EXPR_MAX_DEPTH = 200,
    ZEMLO_EXPR_MAX_TOKENS = 2000
};
