// Stream handles and the output commands.
#pragma once

#include <stdio.h>

#include "engine/interp.h"

// The open stream for a handle number, or NULL when it is not one that `open` gave.
FILE *zemloStreamFromHandle(long handle);
// Records a stream that `open` opened; returns its handle number (0 on failure).
long zemloStreamAdd(FILE *stream);
// Forgets a handle (close); 1 when it was open.
int zemloStreamRemove(long handle);

int zemloCommandPuts(zemloInterp *interp, int argc, char **argv, void *privdata);
