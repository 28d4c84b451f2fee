// The commands that show and change the interpreter options.
#pragma once

#include "engine/core/interp.h"
#include "engine/core/options.h"

int zemloCommandOption(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAutoexec(zemloInterp *interp, int argc, char **argv, void *privdata);
