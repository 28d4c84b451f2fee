// The six array helper commands: dim, array_set, array_to_string,
// string_to_array, array_to_list and list_to_array.
#pragma once

#include "engine/core/interp.h"

// Handlers for script commands, all with one signature: argv holds the words with the command name
// first, and 0 is returned on success, 1 on failure. None of them uses privdata.
int zemloCommandDim(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandArraySet(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandArrayToString(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStringToArray(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandArrayToList(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandListToArray(zemloInterp *interp, int argc, char **argv, void *privdata);
