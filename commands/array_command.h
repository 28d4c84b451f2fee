// The array command and its walking subcommands.
#pragma once

#include "engine/core/interp.h"

int zemloCommandArray(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloArrayForeach(zemloInterp *interp, int argc, char **argv, void *privdata);

// Subcommand workers; each gets the whole word list of `array`.
int zemloArrayGetNames(zemloInterp *interp, int argc, char **argv, bool names);
int zemloArraySortList(zemloInterp *interp, int argc, char **argv, bool sort);
int zemloArrayUnset(zemloInterp *interp, int argc, char **argv);
