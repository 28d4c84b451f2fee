// Removal of single variables.
#pragma once

#include "engine/state/interp.h"

int zemloUnsetVar(zemloInterp *interp, const char *name);
