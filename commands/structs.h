// Struct variables as the engine sees them: member text, field text and
// removal of a struct with its field variables.
#pragma once

#include "engine/interp.h"
#include "engine/variables.h"

int zemloStructUnset(zemloInterp *interp, const char *name, int complain);
char *resolveStructMember(zemloInterp *interp, const char *structname, const char *member);
int zemloCommandStructItem(zemloInterp *interp, int argc, char **argv, void *privdata);
// Text of a field variable (kind field): its bytes up to the first NUL, never
// past its size; a new heap string ("" when the address is refused).
char *zemloFieldText(zemloVar *field);
