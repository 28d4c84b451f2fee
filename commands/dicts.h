// Dictionary variables as the engine sees them: the list form and clearing.
#pragma once

#include "engine/interp.h"
#include "engine/variables.h"

// Kind tag that dictionary-producing commands leave in last_result_type.
enum { ZEMLO_RESULT_DICT = 7 };

char *zemloDictToList(zemloInterp *interp, zemloVar *var);
int zemloDictClear(zemloInterp *interp, const char *name);
// Makes var a dictionary with a new empty table of the given bucket count.
int zemloMakeDictionary(zemloVar *var, int buckets);
