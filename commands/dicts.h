// The dict command, on dictionary variables and dictionary texts alike, and
// the key-path writer of dictionary texts.
#pragma once

#include "engine/dictionaries.h"
#include "engine/interp.h"

// A new heap text: the dictionary text with value stored at the key path,
// replacing the value where the path exists and adding the missing keys where
// it does not. NULL when there are no keys or no value, or when the text is
// nested too deep to walk on the stack that is left. The reset flag is
// accepted for the callers' sake; the walk keeps no state between calls.
char *zemloListSetPath(const char *text, char **keys, int count, const char *value, int reset);

int zemloCommandDict(zemloInterp *interp, int argc, char **argv, void *privdata);

// Whether dict, given argc words of which argv shows those written out (the
// others NULL), only reads them (registry/word_readers.h): `dict get`,
// `size`, `exists`, `filter`, `item`, `keys` and `values` with a written-out
// subcommand name and a count of words they take. (get and filter look up
// the variable named by the text only for their report of a missing key.)
bool zemloDictOnlyReadsWords(int argc, const char *const *argv);
