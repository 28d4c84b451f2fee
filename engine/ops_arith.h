// Operator commands named by their symbols: arithmetic and logic, relational
// comparison, compound assignment, and the small numeric commands ceil, atof,
// ftoa, min and max. Every operand is read from its text on each call and
// every result is written back as text.
#pragma once

#include <stdint.h>

struct zemloInterp;

int zemloCommandMath(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRelational(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCombiMath(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCeil(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAtof(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFtoa(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMinMax(zemloInterp *interp, int argc, char **argv, void *privdata);

// Reads an integer text by its radix prefix into *out. Returns 1 (and *out 0)
// for a text that starts with '&' other than "&h"/"&b", else 0.
int zemloGetWideInt(zemloInterp *interp, const char *text, int64_t *out);

// Writes the value class of a text ("integer", "float", "hexint", ...) into
// buffer and returns 1; 0 when text is NULL or the buffer is under 256 bytes.
int zemloValueTypeName(const char *text, char *buffer, int size);
