// The help file reader and the help, find commands. The help file is a text
// of topics: a line ".name" opens one, and an "..end" that closes no colour,
// code or link block ends it.
#pragma once

#include "engine/core/interp.h"

// Help mode (find 0): shows the topic; 1 found, 0 not. Find mode (find 1):
// lists the topics with a line holding the keyword; their count. -1 in both
// modes when the file cannot be opened. With skip_see_also, lines holding
// "see also" never match in find mode.
int zemloHelpFileSearch(zemloInterp *interp, const char *file, const char *topic, int find,
                        int skip_see_also, int code_colour);

int zemloCommandHelp(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFind(zemloInterp *interp, int argc, char **argv, void *privdata);
