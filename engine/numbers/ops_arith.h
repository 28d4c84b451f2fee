// Operator commands named by their symbols: arithmetic and logic, relational
// comparison, compound assignment, and the small numeric commands ceil, atof,
// ftoa, min and max. Every operand is read from its text on each call and
// every result is written back as text.
#pragma once

#include <stdint.h>

struct zemloInterp;
struct zemloVarMemo;

int zemloCommandMath(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRelational(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCombiMath(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCeil(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAtof(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFtoa(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMinMax(zemloInterp *interp, int argc, char **argv, void *privdata);

// The increment commands incr, decr, ++ and -- (engine/expr/ops_unary.cpp),
// which dispatch also answers in place (engine/eval/in_place_answers.h).
int zemloCommandIncr(zemloInterp *interp, int argc, char **argv, void *privdata);
// zemloCommandIncr with the variable named by argv[1] looked up through memo,
// kept by the caller for that very name (zemloGetVarMemo).
int zemloIncrWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
// What zemloCommandIncr with these words adds to its variable's integer
// (wrapping), when they ask nothing but that of it (two or three words, no
// -unsigned): true with *step.
bool zemloIncrStep(int argc, char **argv, int64_t *step);

// Reads an integer text by its radix prefix into *out. Returns 1 (and *out 0)
// for a text that starts with '&' other than "&h"/"&b", else 0.
int zemloGetWideInt(zemloInterp *interp, const char *text, int64_t *out);

// Writes the value class of a text ("integer", "float", "hexint", ...) into
// buffer and returns 1; 0 when text is NULL or the buffer is under 256 bytes.
int zemloValueTypeName(const char *text, char *buffer, int size);
