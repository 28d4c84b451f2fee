// The decomposer: infix text into nested prefix commands ("1+2" becomes
// "[+ 1 2]"), with constant parts folded at once; and the `calc` command.
#pragma once

#include "engine/core/interp.h"

// Folding of constant parts; on at start. `explain` clears it for a call.
extern int zemlo_fold_constants;

// Appends the translation of text to *outp (which must be empty). Returns 0,
// or 1 on failure. context is handed to nested calls unchanged.
int DecomposeExpression(const char *text, char **outp, void *context);

// 1 when text holds only numbers, operators, brackets and `funct NAME`
// words, so that it can be evaluated ahead of time.
int IsConstantCommand(const char *text);

int zemloCommandCalc(zemloInterp *interp, int argc, char **argv, void *privdata);

// `expr` reached under the name calc: the decomposed form with -explain.
int zemloExplainAsCalc(zemloInterp *interp, int argc, char **argv);
