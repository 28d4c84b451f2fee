// The dict command, on dictionary variables and dictionary texts alike, and
// the key-path writer of dictionary texts.
#pragma once

#include "engine/core/interp.h"
#include "engine/vars/dictionaries.h"

// A new heap text: the dictionary text with value stored at the key path,
// replacing the value where the path exists and adding the missing keys where
// it does not. NULL when there are no keys or no value, or when the text is
// nested too deep to walk on the stack that is left. The reset flag is
// accepted for the callers' sake; the walk keeps no state between calls.
char *zemloListSetPath(const char *text, char **keys, int count, const char *value, int reset);

int zemloCommandDict(zemloInterp *interp, int argc, char **argv, void *privdata);

