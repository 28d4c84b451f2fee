// Removal of single variables.
#pragma once

#include "engine/interp.h"

int zemloUnsetVar(zemloInterp *interp, const char *name);
