// The stack command: variables that hold a fixed-capacity stack of texts.
#pragma once

#include "engine/core/interp.h"

int zemloCommandStack(zemloInterp *interp, int argc, char **argv, void *privdata);
