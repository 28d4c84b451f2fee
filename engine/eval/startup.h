// Startup variables every script can rely on, and interpreter teardown.
#pragma once

#include "engine/core/interp.h"

// list[0] is a placeholder; list[1] is the program or script name.
int zemloSetStartupVars(zemloInterp *interp, int count, char **list);
int zemloFreeInterp(zemloInterp *interp);
