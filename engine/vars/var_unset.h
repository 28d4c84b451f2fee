// Removal of single variables.
#pragma once

#include "engine/core/interp.h"

int zemloUnsetVar(zemloInterp *interp, const char *name);
