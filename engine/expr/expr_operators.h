// Operator recognition shared by the infix scanner and the decomposer.
#pragma once

// Skips blanks and tabs, then writes the operator found there into buf (at
// least 3 bytes) and its length in source characters (blanks not counted)
// into *len. Returns buf, or NULL when the text there is no operator; when
// only blanks remain buf is empty and *len is 0.
char *zemloReadOperator(const char *text, char *buf, int *len);

// 0 (no operator), 1 (unary), 2 (binary) or 3 (the ternary "?").
int zemloOperatorArity(const char *op);
