// Whole-file commands: reading, writing, CSV input, copying, moving,
// renaming, sizes and deletion.
#pragma once

#include "engine/core/interp.h"

// Turns one CSV text into list text; *list must be NULL and is a new heap
// string the caller frees. Returns the number of fields.
int zemloCsvLineToList(const char *text, char **list, int max, short crlf);

int zemloCommandReadfile(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWritefile(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandInputCsv(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCopyfile(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMovefile(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRen(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFilesize(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUnlink(zemloInterp *interp, int argc, char **argv, void *privdata);
