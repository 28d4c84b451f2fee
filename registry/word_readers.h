// The built-in handlers that only read their words (only_reads in
// engine/builtin_table.h): eval may lend them words that stand where their
// variables' texts are, uncopied.
#pragma once

#include "engine/interp.h"

bool zemloOnlyReadsWords(zemloCmdFunc handler, int argc, const char *const *argv);
