// Yes/no questions about values, variables, array elements and commands;
// every answer is "1" or "0".
#pragma once

#include "engine/core/interp.h"

int zemloCommandIsNull(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsNumeric(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsMod(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsEmpty(zemloInterp *interp, int argc, char **argv, void *privdata);
// Also answers `info exists`.
int zemloCommandIsSet(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsConst(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsStatic(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsPointer(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsProc(zemloInterp *interp, int argc, char **argv, void *privdata);
// is_alpha, is_alnum, is_digit, is_lower, is_punct, is_space, is_upper, is_xdigit.
int zemloCommandIsCharClass(zemloInterp *interp, int argc, char **argv, void *privdata);
