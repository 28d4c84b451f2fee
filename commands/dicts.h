// Dictionaries: a dictionary variable (kind dictionary, backed by a
// hash_table) or a dictionary text (alternating keys and values), and the
// dict command that works on both.
#pragma once

#include "engine/interp.h"
#include "engine/variables.h"

// Kind tag that dictionary-producing commands leave in last_result_type.
enum { ZEMLO_RESULT_DICT = 7 };

char *zemloDictToList(zemloInterp *interp, zemloVar *var);
int zemloDictClear(zemloInterp *interp, const char *name);
// Makes var a dictionary with a new empty table of the given bucket count.
int zemloMakeDictionary(zemloVar *var, int buckets);
// A new heap text: the dictionary text with value stored at the key path,
// replacing the value where the path exists and adding the missing keys where
// it does not. NULL when there are no keys or no value, or when the text is
// nested too deep to walk on the stack that is left. The reset flag is
// accepted for the callers' sake; the walk keeps no state between calls.
char *zemloListSetPath(const char *text, char **keys, int count, const char *value, int reset);

int zemloCommandDict(zemloInterp *interp, int argc, char **argv, void *privdata);
