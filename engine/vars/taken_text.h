// A long text handed to the result or to a variable as the block it was built
// in, so that it is never held twice (a child's output of a gigabyte, say).
#pragma once

#include <stddef.h>

#include "engine/core/interp.h"

// block (from malloc, len bytes of text and a NUL, len at most a value's
// limit) becomes the result; the result owns it from then on.
void zemloTakeResult(zemloInterp *interp, char *block, size_t len);

// set_var with block (as above) for the value: a plain variable of its own,
// or a new one, keeps the block itself; any other target (an alias, an array
// element) gets a copy and the block is freed. set_var's code.
int zemloSetVarTaking(zemloInterp *interp, const char *name, char *block, size_t len);
